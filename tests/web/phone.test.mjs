// The game on an emulated phone (412x915 and 915x412 CSS pixels at density 2.625, touch, mobile), with
// real touch events through the DevTools protocol and a desktop browser's autoplay policy: the first
// tap starts the sound, every screen's touch controls stay apart, and level 1 is driven to its end by
// touch both ways up.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import {
  launch, openGame, until, target, touchSession, tap, quietly, quietlyUntil, phoneContext, PHONE, ELEMENT,
  unexpectedConsole, object, elementRect, waitForGame,
} from "./browser.mjs";

let env;
before(async () => {
  env = await launch();
});
after(async () => {
  await env?.close();
});

const SHAPES = Object.entries(PHONE);

// The game's state, read without a user gesture.
const quietState = (page) => quietly(page, "Module.UTF8ToString(Module._ks_web_state())").then((t) => JSON.parse(t));
const audioState = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'";

for (const [name, shape] of SHAPES) {
  test(`${name}: the first tap starts the sound, and a later tap wakes a suspended one`, async () => {
    const ctx = await phoneContext(env, shape);
    const page = await ctx.newPage();
    const consoleLines = [];
    page.on("console", (m) => consoleLines.push({ type: m.type(), text: m.text() }));
    await page.goto(env.url);
    await quietlyUntil(page, "!!(window.Module && Module.calledRun && Module._ks_web_state && " +
      "Module.UTF8ToString(Module._ks_web_state()) !== '')", "the game to run");
    assert.equal(await quietly(page, "navigator.userActivation.hasBeenActive"), false, "nothing has counted as a gesture yet");
    assert.equal(await quietly(page, audioState), "none", "no sound before the player touches");
    // A tap on the title's empty upper part: a touch ends, which is what browsers count as a gesture.
    await tap(page, { x: shape.width / 2, y: shape.height * 0.12 });
    assert.equal(await quietlyUntil(page, `(${audioState}) === 'running' && 'running'`, "the sound to run", 30000), "running");
    // The browser suspends sound (a call, a locked screen); the next tap brings it back.
    await quietly(page, "Module.SDL2.audioContext.suspend().then(() => Module.SDL2.audioContext.state)");
    assert.equal(await quietly(page, audioState), "suspended");
    await tap(page, { x: shape.width / 2, y: shape.height * 0.12 });
    await quietlyUntil(page, `(${audioState}) === 'running'`, "the sound to resume", 30000);
    assert.deepEqual(unexpectedConsole(consoleLines), []);
    await ctx.close();
  });
}

// The page's full-screen offer: on the title screen of a touch screen, inside it, clear of START; and
// not over a level's controls.
for (const [name, shape] of SHAPES) {
  test(`${name}: the title offers full screen beside START, and a level does not`, async () => {
    const ctx = await phoneContext(env, shape);
    const { page, consoleLines } = await openGame(env, "", { context: ctx });
    await until(page, (d) => d.scene === "Boot" && d.frame >= 5, "the title screen");
    const button = page.locator("#fullscreen");
    await button.waitFor({ state: "visible" });
    const b = await button.boundingBox();
    const start = await elementRect(page, "Canvas/Start");
    assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= shape.width && b.y + b.height <= shape.height, "inside the screen");
    assert.ok(b.width >= 44 && b.height >= 44, `a finger's size (${b.width}x${b.height})`);
    const apart = b.x + b.width <= start.x || start.x + start.w <= b.x || b.y + b.height <= start.y || start.y + start.h <= b.y;
    assert.ok(apart, `the button ${JSON.stringify(b)} is clear of START ${JSON.stringify(start)}`);
    await page.goto(env.url + "?scene=Gameplay");
    await waitForGame(page);
    await until(page, (d) => d.scene === "Gameplay" && d.frame >= 5, "the level");
    assert.equal(await button.isVisible(), false, "no full-screen button over a level");
    assert.deepEqual(unexpectedConsole(consoleLines), []);
    await ctx.close();
  });
}

// The on-screen controls of a level: each is where the game's own hit test finds it (nothing covers its
// centre), inside the screen's safe area, and no two overlap; without insets, and with a notched phone's
// (48 CSS px where the notch and the rounded corners are, the system's bar at the bottom).
const NOTCH = {
  portrait: { top: 48, bottom: 34, left: 0, right: 0 },
  landscape: { top: 0, bottom: 21, left: 48, right: 48 },
};
for (const [name, shape] of SHAPES)
  for (const notched of [false, true]) {
    test(`${name}${notched ? ", notched" : ""}: no touch control of a level covers another or the safe area's edge`, async () => {
      const ctx = await phoneContext(env, shape);
      const insets = notched ? NOTCH[name] : { top: 0, bottom: 0, left: 0, right: 0 };
      let page, consoleLines;
      if (notched) {
        // The screen's safe area as the phone reports it to the page (CSS env(safe-area-inset-*)).
        page = await ctx.newPage();
        await (await ctx.newCDPSession(page)).send("Emulation.setSafeAreaInsetsOverride", { insets });
        consoleLines = [];
        page.on("console", (m) => consoleLines.push({ type: m.type(), text: m.text() }));
        await page.goto(env.url + "?scene=Gameplay");
        await waitForGame(page);
      } else {
        ({ page, consoleLines } = await openGame(env, "?scene=Gameplay", { context: ctx }));
      }
      await until(page, (d) => d.scene === "Gameplay" && d.frame >= 10, "the level");
      const base = "Canvas/Overlay/MobileControls/TouchButtons/";
      const controls = ["Left", "Right", "Brake", "Accelerate"].map((c) => base + c)
        .concat(["Canvas/Overlay/PauseButton", "Canvas/Overlay/CameraButton", "Canvas/Overlay/Controls/ArrowsButton",
          "Canvas/Overlay/Controls/WheelButton"]);
      const boxes = [];
      for (const path of controls) {
        // target() fails when anything else takes the pointer at the control's centre.
        await target(page, ELEMENT, path);
        boxes.push({ path, ...(await elementRect(page, path)) });
      }
      const { width, height } = shape;
      for (const b of boxes) {
        assert.ok(!b.error, `${b.path}: ${b.error}`);
        assert.ok(b.x >= insets.left && b.y >= insets.top && b.x + b.w <= width - insets.right + 0.5 &&
          b.y + b.h <= height - insets.bottom + 0.5,
          `${b.path} (${JSON.stringify(b)}) is inside the ${width}x${height} screen's safe area ${JSON.stringify(insets)}`);
        // Upright the UI is drawn a quarter smaller than in landscape (the canvas is 960 units across
        // either way), so the HUD's small buttons are some 31 CSS px there; the pedals 60.
        assert.ok(b.w >= 28 && b.h >= 28, `${b.path} is big enough for a fingertip (${b.w}x${b.h} CSS px)`);
      }
      for (let i = 0; i < boxes.length; i++)
        for (let k = i + 1; k < boxes.length; k++) {
          const a = boxes[i], b = boxes[k];
          const apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
          assert.ok(apart, `${a.path} ${JSON.stringify(a)} overlaps ${b.path} ${JSON.stringify(b)}`);
        }
      assert.deepEqual(unexpectedConsole(consoleLines), []);
      await ctx.close();
    });
  }

function car(dump) {
  const c = object(dump, "Vehicles/Compact");
  assert.ok(c, "the car is in the dump");
  return c;
}

// Level 1 by touch: the accelerator held until the bay is near, then the brake, with the steering
// buttons holding the car on the line to the bay. The page runs in real time, so the drive closes its
// loop on the car's position rather than replaying timed input.
for (const [name, shape] of SHAPES) {
  test(`${name}: level 1 driven to its end by touch`, async () => {
    const ctx = await phoneContext(env, shape);
    const { page, consoleLines } = await openGame(env, "?scene=Gameplay", { context: ctx });
    let dump = await until(page, (d) => d.scene === "Gameplay" && d.frame >= 10 && object(d, "Levels/Level01")?.active,
      "level 1");
    const finish = dump.objects.find((o) => o.tag === "finish" && o.active && o.path.startsWith("Levels/Level01"));
    assert.ok(finish, "level 1 has a finish");
    const base = "Canvas/Overlay/MobileControls/TouchButtons/";
    const at = {};
    for (const c of ["Left", "Right", "Brake", "Accelerate"]) at[c] = await target(page, ELEMENT, base + c);
    const touch = await touchSession(page);
    const held = new Map(); // control -> finger id
    let nextFinger = 1;
    async function hold(control, on) {
      if (on && !held.has(control)) {
        held.set(control, nextFinger);
        await touch.down(nextFinger++, at[control]);
      } else if (!on && held.has(control)) {
        const id = held.get(control);
        held.delete(control);
        await touch.up(id);
      }
    }
    const end = Date.now() + 240000;
    let last = null;
    while (Date.now() < end) {
      dump = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._ks_web_state())));
      if (object(dump, "Canvas/CompletePanel")?.active) break;
      assert.equal(object(dump, "Canvas/FailedPanel")?.active, false, "the level did not fail");
      const c = car(dump);
      const dx = finish.position[0] - c.position[0], dz = finish.position[2] - c.position[2];
      const distance = Math.hypot(dx, dz);
      const speed = last ? Math.hypot(c.position[0] - last.p[0], c.position[2] - last.p[2]) /
        Math.max(1e-3, dump.time - last.t) : 0;
      last = { p: c.position, t: dump.time };
      // Steer towards the bay's centre while moving.
      let error = (Math.atan2(dx, dz) * 180) / Math.PI - c.rotation_euler[1];
      error = ((error + 540) % 360) - 180;
      await hold("Right", distance > 3 && speed > 0.5 && error > 4);
      await hold("Left", distance > 3 && speed > 0.5 && error < -4);
      // Throttle far away, brake near, creep in when stopped short.
      const stopping = distance < 4 + speed * speed / 8;
      await hold("Accelerate", !stopping || (speed < 0.3 && distance > 1.5));
      await hold("Brake", stopping && speed > 0.3);
      await page.waitForTimeout(50);
    }
    for (const c of [...held.keys()]) await hold(c, false);
    assert.ok(object(dump, "Canvas/CompletePanel")?.active, `the complete panel shows (car at ${car(dump).position}, ` +
      `finish at ${finish.position})`);
    assert.deepEqual(unexpectedConsole(consoleLines), []);
    await ctx.close();
  });
}

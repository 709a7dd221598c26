// The Gameplay scene in the browser: real touches on the on-screen pedal and wheel, the recorded drive
// of level 1, and progress that survives a reload of the page.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { launch, openGame, waitForGame, until, target, touchSession, ELEMENT, unexpectedConsole, object, prefInt } from "./browser.mjs";

let env;
before(async () => {
  env = await launch();
});
after(async () => {
  await env?.close();
});

// The scripted runs use the desktop's fixed frame time, so a run is the same as the desktop runner's.
const FIXED = "dt=0.016666666666666666";
// Software WebGL fills pixels slowly and these tests look at the game's state, not its pictures, so they
// run the page small: many more frames a second, the same game (the fixed frame time keeps the run the
// same at any frame rate). The touch controls keep their layout, scaled with the screen.
const TOUCH_VIEW = { width: 640, height: 360 };
const DRIVE_VIEW = { width: 480, height: 270 };
// Level 1's recorded drive, the one the desktop's level tests replay (tests/data/drives/level01.json,
// packaged at /scripts).
const DRIVE = "level01";

function car(dump) {
  const c = object(dump, "Vehicles/Compact");
  assert.ok(c, "the car is in the dump");
  return c;
}

test("touches on the on-screen pedal and wheel drive the car forward and steer it", async () => {
  const { page, consoleLines } = await openGame(env, "?scene=Gameplay", TOUCH_VIEW);
  let dump = await until(page, (d) => d.scene === "Gameplay" && d.frame >= 10, "the level");
  const wheelMode = object(dump, "Canvas/Overlay/MobileControls/SteeringWheel")?.active;
  const pedal = wheelMode ? "Canvas/Overlay/MobileControls/SteeringWheel/Accelerate"
    : "Canvas/Overlay/MobileControls/TouchButtons/Accelerate";
  const start = car(dump);
  const touch = await touchSession(page);
  const pedalAt = await target(page, ELEMENT, pedal);
  await touch.down(1, pedalAt);
  dump = await until(page, (d) => Math.hypot(car(d).position[0] - start.position[0], car(d).position[2] - start.position[2]) > 2,
    "the car to move on the pedal", 60000);
  // A second finger turns the wheel (or holds the right button) while the first stays on the pedal.
  const yaw0 = car(dump).rotation_euler[1];
  if (wheelMode) {
    const c = await target(page, ELEMENT, "Canvas/Overlay/MobileControls/SteeringWheel/Wheel");
    const r = 40;
    await touch.down(2, { x: c.x, y: c.y - r });
    for (let a = 0; a <= 90; a += 10) {
      const rad = (a * Math.PI) / 180;
      await touch.move(2, { x: c.x + r * Math.sin(rad), y: c.y - r * Math.cos(rad) });
      await page.waitForTimeout(30);
    }
  } else {
    await touch.down(2, await target(page, ELEMENT, "Canvas/Overlay/MobileControls/TouchButtons/Right"));
  }
  const turned = (d) => {
    let delta = Math.abs(car(d).rotation_euler[1] - yaw0) % 360;
    return Math.min(delta, 360 - delta) > 5;
  };
  dump = await until(page, turned, "the car to turn on the wheel", 60000);
  await touch.up(2);
  await touch.up(1);
  assert.deepEqual(unexpectedConsole(consoleLines), []);
  await page.context().close();
});

test("the recorded drive completes level 1, and a reload keeps the unlocked level and the cash", async () => {
  const { page, consoleLines, dialogs } = await openGame(env, `?scene=Gameplay&input=${DRIVE}&${FIXED}`, DRIVE_VIEW);
  let dump = await until(page, (d) => object(d, "Canvas/CompletePanel")?.active, "level 1's complete panel", 300000);
  assert.equal(object(dump, "Canvas/FailedPanel")?.active, false);
  assert.ok(object(dump, "Levels/Level01")?.active);
  assert.equal(prefInt(dump, "LVL_Unlocked0"), 1, "level 2 is unlocked");
  const cash = prefInt(dump, "CASH_TOTAL");
  assert.ok(cash >= 100, `the reward is paid (cash ${cash})`);
  // The write went to IndexedDB soon after it was made, without waiting for the page to close.
  await page.waitForFunction(() => !Module.ksSavePending() && Module.ksSaves.done > 0, null, { timeout: 30000 });

  // A player's key arms the leave prompt (F2 does nothing in the game); the reload asks, the test says
  // yes, and the same address starts the level again, from the saves.
  await page.keyboard.press("F2");
  await page.reload();
  await waitForGame(page);
  dump = await until(page, (d) => d.scene === "Gameplay" && d.frame >= 2, "the level after the reload");
  assert.equal(prefInt(dump, "LVL_Unlocked0"), 1, "still unlocked after the reload");
  assert.equal(prefInt(dump, "CASH_TOTAL"), cash, "the cash is kept");
  assert.ok(dialogs.includes("beforeunload"), `the page asked before leaving (${dialogs})`);
  assert.deepEqual(unexpectedConsole(consoleLines), []);
  await page.context().close();
});

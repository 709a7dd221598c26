// The browser tests' harness: Debian's chromium found on PATH (or KS_CHROMIUM), headless with its
// software WebGL 2, driven through the DevTools protocol by playwright-core; the page served from
// 127.0.0.1; the game's state read through the page's exports; the console collected.
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const webBuild = process.env.KS_WEB_BUILD || path.join(here, "../../build-web");
// What a host serves: the site the build lays out (scripts/web_site.mjs).
export const webSite = path.join(webBuild, "site");
export const desktopProgram = process.env.KS_DESKTOP || path.join(here, "../../build/kerbside");

export function findChromium() {
  if (process.env.KS_CHROMIUM) return process.env.KS_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome", "google-chrome-stable"]) {
    for (const dir of (process.env.PATH || "").split(path.delimiter)) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch {}
    }
  }
  throw new Error("no chromium on PATH (install Debian's chromium, or set KS_CHROMIUM)");
}

// Console lines that may appear, each with its reason. Anything else that is a warning or an error
// fails the test that saw it.
export const allowedConsole = [
  // Chromium's software WebGL says once that it is software (it is: --use-angle=swiftshader).
  { pattern: /Automatic fallback to software WebGL has been deprecated/, reason: "software WebGL in headless CI" },
  { pattern: /GPU stall due to ReadPixels/, reason: "the layout test reads the frame back" },
  // SDL 2.26 (Debian's) plays through a ScriptProcessorNode; chromium says once that it is deprecated.
  { pattern: /The ScriptProcessorNode is deprecated/, reason: "Debian's SDL2 plays browser sound that way" },
];

// Chromium as the tests start it. The strict autoplay policy is a desktop browser's: sound may start
// only after the player's own gesture (headless chromium's default lets any page play).
export function chromiumOptions(extraArgs = []) {
  const isRoot = process.getuid?.() === 0;
  return {
    executablePath: findChromium(),
    headless: true,
    // Chromium will not start as root with its sandbox; only then is it turned off.
    chromiumSandbox: !isRoot,
    args: [
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--autoplay-policy=document-user-activation-required",
      ...extraArgs,
    ],
  };
}

export async function launch(extraArgs = []) {
  const browser = await chromium.launch(chromiumOptions(extraArgs));
  const { server, url, bytesSent } = await serve(webSite, 0);
  return {
    browser,
    url,
    bytesSent,
    async close() {
      await browser.close();
      await new Promise((r) => server.close(r));
    },
  };
}

// A page at `query` (e.g. "?scene=Gameplay") in a fresh profile; resolves once the game runs.
export async function openGame(env, query = "", { width = 1280, height = 720, scale = 1, context } = {}) {
  const ctx = context || (await env.browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale, hasTouch: true }));
  const page = await ctx.newPage();
  const consoleLines = [];
  page.on("console", (m) => consoleLines.push({ type: m.type(), text: m.text() }));
  page.on("pageerror", (e) => consoleLines.push({ type: "error", text: "page error: " + e.message }));
  // A reload mid-game asks first (the page's leave prompt): the tests accept it.
  const dialogs = [];
  page.on("dialog", async (d) => {
    dialogs.push(d.type());
    await d.accept();
  });
  await page.goto(env.url + query);
  await waitForGame(page);
  return { ctx, page, consoleLines, dialogs };
}

export async function waitForGame(page, timeout = 120000) {
  await page.waitForFunction(() => window.Module && Module.calledRun && Module.ksExitCode === null &&
    Module.UTF8ToString(Module._ks_web_state()) !== "", null, { timeout, polling: 100 });
}

// The runner's state dump, parsed.
export async function state(page) {
  const text = await page.evaluate(() => Module.UTF8ToString(Module._ks_web_state()));
  return JSON.parse(text);
}

export function object(dump, p) {
  return dump.objects.find((o) => o.path === p) || null;
}

export function prefInt(dump, key, fallback = null) {
  const v = dump.prefs[key];
  return v && "int" in v ? v.int : fallback;
}

// Polls the state until `test(dump)` holds; the last dump on success. The timeouts are generous: software
// WebGL on a loaded machine may give a few frames a second, and a wait only ends early when it holds.
export async function until(page, test, what, timeout = 120000) {
  const end = Date.now() + timeout;
  let dump = null;
  while (Date.now() < end) {
    dump = await state(page);
    if (test(dump)) return dump;
    await page.waitForTimeout(200);
  }
  throw new Error(`timed out waiting for ${what}; scene ${dump && dump.scene}, frame ${dump && dump.frame}`);
}

// Where the game's own click steps would aim, in CSS pixels of the page (origin top-left).
export async function target(page, kind, spec) {
  const t = await page.evaluate(([k, s]) => {
    const r = JSON.parse(Module.UTF8ToString(Module.ccall("ks_web_target", "number", ["number", "string"], [k, s])));
    if (r.error) return r;
    const c = Module.canvas.getBoundingClientRect();
    return { x: c.left + (r.x / r.width) * c.width, y: c.top + (1 - r.y / r.height) * c.height };
  }, [kind, spec]);
  if (t.error) throw new Error(`${spec}: ${t.error}`);
  return t;
}
// The same, once the element is there and live (a panel still opening refuses clicks).
export async function targetWhenReady(page, kind, spec, timeout = 60000) {
  const end = Date.now() + timeout;
  for (;;) {
    try {
      return await target(page, kind, spec);
    } catch (e) {
      if (Date.now() > end) throw e;
      await page.waitForTimeout(100);
    }
  }
}
export const ELEMENT = 0, HANDLER = 1, OBJECT = 2;

// A UI element's rect on the page, in CSS pixels from the top-left: {x, y, w, h}, or {error}.
export async function elementRect(page, spec) {
  return page.evaluate((s) => {
    const r = JSON.parse(Module.UTF8ToString(Module.ccall("ks_web_rect", "number", ["string"], [s])));
    if (r.error) return r;
    const c = Module.canvas.getBoundingClientRect();
    const kx = c.width / r.width, ky = c.height / r.height;
    return { x: c.left + r.x * kx, y: c.top + (r.height - r.y - r.h) * ky, w: r.w * kx, h: r.h * ky };
  }, spec);
}

// The game's drawing size in pixels and the canvas's size on the page in CSS pixels.
export async function screenSize(page) {
  return page.evaluate(() => {
    const r = JSON.parse(Module.UTF8ToString(Module.ccall("ks_web_target", "number", ["number", "string"], [1, "MAinMenu.LoadGame"])));
    const c = Module.canvas.getBoundingClientRect();
    return { game: [r.width, r.height], canvas: [Module.canvas.width, Module.canvas.height], css: [c.width, c.height] };
  });
}

// A real mouse click (pointer events through chromium's input pipeline) at a point.
export async function click(page, p) {
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.waitForTimeout(80);
  await page.mouse.up();
}

// Touches through the DevTools protocol: several fingers at once, as a phone sends them.
export async function touchSession(page) {
  const cdp = await page.context().newCDPSession(page);
  const fingers = new Map();
  async function send(type) {
    const touchPoints = [...fingers.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 8, radiusY: 8, force: 1 }));
    await cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  }
  return {
    async down(id, p) {
      fingers.set(id, p);
      await send("touchStart");
    },
    async move(id, p) {
      fingers.set(id, p);
      await send("touchMove");
    },
    // The protocol releases the fingers a move no longer lists, and every finger with an empty end.
    async up(id) {
      fingers.delete(id);
      if (fingers.size) await send("touchMove");
      else await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    },
  };
}

export function unexpectedConsole(lines, alsoAllowed = []) {
  return lines.filter((l) => (l.type === "error" || l.type === "warning") &&
    !allowedConsole.some((a) => a.pattern.test(l.text)) && !alsoAllowed.some((p) => p.test(l.text)));
}

// A phone, as chromium's device emulation makes one: the screen in CSS pixels, its density, touch
// and the mobile viewport. Both ways up.
export const PHONE = { portrait: { width: 412, height: 915 }, landscape: { width: 915, height: 412 } };
export const PHONE_SCALE = 2.625;
export function phoneContext(env, shape, extra = {}) {
  return env.browser.newContext({ viewport: shape, screen: shape, deviceScaleFactor: PHONE_SCALE, isMobile: true,
    hasTouch: true, ...extra });
}

// Runs `expression` in the page through the DevTools protocol without it counting as a user gesture
// (playwright's own evaluate calls do count, which would let sound start without the player).
const quietSessions = new WeakMap();
export async function quietly(page, expression) {
  let cdp = quietSessions.get(page);
  if (!cdp) {
    cdp = await page.context().newCDPSession(page);
    quietSessions.set(page, cdp);
  }
  const r = await cdp.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true, userGesture: false });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
  return r.result.value;
}
export async function quietlyUntil(page, expression, what, timeout = 120000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    try {
      last = await quietly(page, expression);
      if (last) return last;
    } catch (e) {
      last = e.message;
    }
    await new Promise((r) => setTimeout(r, 200));
  }
  throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
}

// A tap: one finger down and up through the DevTools protocol, as a phone's touch screen sends it.
export async function tap(page, p, holdMs = 60) {
  const touch = await touchSession(page);
  await touch.down(1, p);
  await new Promise((r) => setTimeout(r, holdMs));
  await touch.up(1);
}

export function desktopScreenshot(scene, frames, out, width = 1280, height = 720) {
  execFileSync(desktopProgram, ["--scene", scene, "--frames", String(frames), "--screenshot", out,
    "--width", String(width), "--height", String(height)],
    { env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" }, stdio: ["ignore", "ignore", "pipe"] });
}

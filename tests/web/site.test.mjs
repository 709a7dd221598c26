// The site as a phone player meets it: the first visit's bytes on the wire and a reload's, the game
// started and played with the network switched off after one visit, chromium's installability check,
// and the errors a player must be told of: no WebGL 2, a download that fails, a save that hits the
// storage quota, and storage refused to a page inside another site's frame.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import {
  launch, chromiumOptions, openGame, waitForGame, until, target, targetWhenReady, click, HANDLER, object,
  phoneContext, PHONE, unexpectedConsole, webSite,
} from "./browser.mjs";

let env;
before(async () => {
  env = await launch();
});
after(async () => {
  await env?.close();
});

const MB = 1e6;

// The service worker runs the page and has kept every file of the build.
async function offlineReady(page) {
  await page.waitForFunction(async () => {
    if (!navigator.serviceWorker.controller) return false;
    const keys = await caches.keys();
    const cache = keys.find((k) => k === "kerbside-" + window.ksSite.version);
    if (!cache) return false;
    const kept = await (await caches.open(cache)).keys();
    return kept.length === Object.keys(window.ksSite.files).length + 1;
  }, null, { timeout: 120000, polling: 250 });
}

// START, PLAY, the first level, SELECT, SELECT: level 1 is running.
async function playToLevel1(page) {
  await until(page, (d) => d.scene === "Boot" && d.frame >= 5, "the title screen");
  await click(page, await target(page, HANDLER, "MAinMenu.LoadGame"));
  await until(page, (d) => d.scene === "MainMenu" && d.frame >= 5, "the main menu", 90000);
  await click(page, await target(page, HANDLER, "Mainmenu.playbutton"));
  for (const handler of ["lvlselection.OnLvlClick(0)", "lvlselection.onselect", "vehicleselectin.selectbutton"])
    await click(page, await targetWhenReady(page, HANDLER, handler));
  return until(page, (d) => d.scene === "Gameplay" && object(d, "Levels/Level01")?.active && d.frame >= 30,
    "level 1 running", 120000);
}

test("a first visit is at most 6 MB on the wire, and a reload downloads a few kilobytes", async () => {
  const ctx = await phoneContext(env, PHONE.landscape);
  const before = env.bytesSent();
  const { page, consoleLines } = await openGame(env, "", { context: ctx });
  await until(page, (d) => d.scene === "Boot" && d.frame >= 5, "the title screen");
  await offlineReady(page);
  const first = env.bytesSent() - before;
  console.log(`first visit: ${first} bytes on the wire`);
  assert.ok(first <= 6 * MB, `the first visit took ${(first / MB).toFixed(2)} MB`);
  // The loading bar said how much, in bytes and percent.
  const files = await page.evaluate(() => window.ksSite.sizes);
  assert.ok(files["kerbside.data"] > 0 && files["kerbside.wasm"] > 0);

  const mid = env.bytesSent();
  await page.reload();
  await waitForGame(page);
  await until(page, (d) => d.scene === "Boot" && d.frame >= 5, "the title screen after the reload");
  const reload = env.bytesSent() - mid;
  console.log(`reload: ${reload} bytes on the wire`);
  assert.ok(reload <= 20000, `a reload took ${reload} bytes`);
  assert.deepEqual(unexpectedConsole(consoleLines), []);
  await ctx.close();
});

test("the loading bar shows bytes and percent while the game downloads", async () => {
  const ctx = await phoneContext(env, PHONE.portrait);
  const page = await ctx.newPage();
  // Slow the data file down enough to see the bar part-way.
  await page.route(/kerbside\.[0-9a-f]+\.data$/, async (route) => {
    await new Promise((r) => setTimeout(r, 1500));
    await route.continue();
  });
  await page.goto(env.url);
  const text = await page.waitForFunction(() => {
    const t = document.getElementById("status-text").textContent;
    return /of [0-9.]+ MB \([0-9]+%\)/.test(t) && !document.getElementById("status-bar").hidden ? t : null;
  }, null, { timeout: 60000, polling: 50 });
  assert.match(await text.jsonValue(), /^Downloading Kerbside: [0-9.]+ of [0-9.]+ MB \([0-9]+%\)$/);
  await waitForGame(page);
  assert.equal(await page.locator("#status").isVisible(), false, "the bar goes once the game runs");
  await ctx.close();
});

test("after one visit the game starts and reaches level 1 with the network off", async () => {
  const ctx = await phoneContext(env, PHONE.landscape);
  const { page, consoleLines } = await openGame(env, "", { context: ctx });
  await offlineReady(page);
  await ctx.setOffline(true);
  await page.reload();
  await waitForGame(page);
  const dump = await playToLevel1(page);
  assert.ok(object(dump, "Vehicles/Compact")?.active, "the car is in the level");
  assert.deepEqual(unexpectedConsole(consoleLines), []);
  await ctx.close();
});

test("chromium finds the site installable: a manifest with icons, full screen, landscape, and a worker", async () => {
  // Installability is judged in an ordinary profile, not a private one.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kerbside-profile-"));
  const ctx = await chromium.launchPersistentContext(profile, { ...chromiumOptions(), viewport: PHONE.landscape,
    deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
  try {
    const page = ctx.pages()[0] || (await ctx.newPage());
    await page.goto(env.url);
    await waitForGame(page);
    await offlineReady(page);
    const cdp = await ctx.newCDPSession(page);
    const manifest = await cdp.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, [], "the manifest parses cleanly");
    const m = JSON.parse(manifest.data);
    assert.equal(m.display, "fullscreen");
    assert.equal(m.orientation, "landscape");
    assert.ok(m.icons.some((i) => i.sizes === "512x512" && i.purpose === "maskable"));
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
  } finally {
    await ctx.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

// The status card's text once it shows an error; and the same text a few seconds later.
async function errorThatStays(page) {
  const first = await (await page.waitForFunction(() => {
    const s = document.getElementById("status");
    return s.classList.contains("error") && !s.classList.contains("hidden") ? document.getElementById("status-text").textContent : null;
  }, null, { timeout: 60000, polling: 100 })).jsonValue();
  await page.waitForTimeout(3000);
  assert.ok(await page.locator("#status-text").isVisible(), "the message is still on the screen");
  assert.equal(await page.locator("#status-text").textContent(), first, "the message has not been replaced");
  return first;
}

test("without WebGL 2 the page says so, and the message stays", async () => {
  const ctx = await phoneContext(env, PHONE.portrait);
  // As a browser without it answers: no WebGL 2 context.
  await ctx.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === "webgl2" ? null : get.call(this, kind, ...rest);
    };
  });
  const page = await ctx.newPage();
  await page.goto(env.url);
  const text = await errorThatStays(page);
  assert.match(text, /needs WebGL 2/);
  assert.equal(await page.locator("#status-retry").isVisible(), false, "no retry: trying again cannot help");
  await ctx.close();
});

test("a failed download says so and stays, and its retry starts the game", async () => {
  const ctx = await phoneContext(env, PHONE.landscape);
  const page = await ctx.newPage();
  const consoleLines = [];
  page.on("console", (m) => consoleLines.push({ type: m.type(), text: m.text() }));
  const data = /kerbside\.[0-9a-f]+\.data$/;
  await page.route(data, (route) => route.abort("internetdisconnected"));
  await page.goto(env.url);
  assert.match(await errorThatStays(page), /could not be downloaded/);
  assert.ok(await page.locator("#status-retry").isVisible(), "a retry button");
  await page.unroute(data);
  await page.locator("#status-retry").click();
  await waitForGame(page);
  await until(page, (d) => d.scene === "Boot" && d.frame >= 5, "the title screen after the retry");
  // The one failed request is the browser's own line about it.
  assert.deepEqual(unexpectedConsole(consoleLines, [/Failed to load resource: net::ERR_INTERNET_DISCONNECTED/]), []);
  await ctx.close();
});

test("a save that hits the storage quota shows a warning, and its retry saves once there is room", async () => {
  const ctx = await phoneContext(env, PHONE.landscape);
  // A site whose storage is full: IndexedDB refuses every write with the browser's QuotaExceededError.
  await ctx.addInitScript(() => {
    window.ksTestStorageFull = true;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (window.ksTestStorageFull) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      return put.apply(this, args);
    };
  });
  const page = await ctx.newPage();
  const consoleLines = [];
  page.on("console", (m) => consoleLines.push({ type: m.type(), text: m.text() }));
  await page.goto(env.url);
  await waitForGame(page);
  // The store writes its file as the game starts; that copy is refused.
  await page.waitForFunction(() => Module.ksSaves.failed > 0, null, { timeout: 60000 });
  await page.locator("#notice").waitFor({ state: "visible" });
  assert.match(await page.locator("#notice-text").textContent(), /could not be saved: the browser's storage .* is full/);
  assert.equal(await page.evaluate(() => Module.ksSaves.done), 0);
  await page.waitForTimeout(2000);
  assert.ok(await page.locator("#notice").isVisible(), "the warning stays");
  // Room again: the retry saves, and the warning goes.
  await page.evaluate(() => (window.ksTestStorageFull = false));
  await page.locator("#notice-retry").click();
  await page.waitForFunction(() => Module.ksSaves.done > 0, null, { timeout: 60000 });
  await page.locator("#notice").waitFor({ state: "hidden" });
  assert.deepEqual(unexpectedConsole(consoleLines, [/saves: cannot copy to IndexedDB \(QuotaExceededError/]), []);
  await ctx.close();
});

test("storage that never answers (chromium's own quota override) shows the warning too", async () => {
  const ctx = await phoneContext(env, PHONE.landscape);
  const page = await ctx.newPage();
  const consoleLines = [];
  page.on("console", (m) => consoleLines.push({ type: m.type(), text: m.text() }));
  // With its quota overridden to a byte, chromium leaves the site's IndexedDB writes without an answer.
  const cdp = await ctx.newCDPSession(page);
  await cdp.send("Storage.overrideQuotaForOrigin", { origin: new URL(env.url).origin, quotaSize: 1 });
  await page.goto(env.url);
  await waitForGame(page);
  await page.locator("#notice").waitFor({ state: "visible", timeout: 60000 });
  assert.match(await page.locator("#notice-text").textContent(), /does not answer\. It may be full/);
  assert.equal(await page.evaluate(() => Module.ksSaves.done), 0);
  assert.deepEqual(unexpectedConsole(consoleLines, [/saves: cannot copy to IndexedDB \(TimeoutError/,
    /FS\.syncfs operations in flight at once/]), []);
  await ctx.close();
});

test("inside another site's frame, where storage is refused, the title says that nothing is saved", async () => {
  // The portal: another site (localhost, where the game is on 127.0.0.1) whose page frames the game.
  const gameUrl = env.url;
  const portal = http.createServer((req, res) => {
    res.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
    res.end(`<!doctype html><title>portal</title><style>body{margin:0}iframe{border:0;width:100vw;height:100vh}</style>` +
      `<iframe src="${gameUrl}" allow="autoplay; fullscreen"></iframe>`);
  });
  await new Promise((r) => portal.listen(0, "127.0.0.1", r));
  // Chromium refuses storage to a page framed by another site (third-party storage is blocked).
  const ctx = await env.browser.newContext({ viewport: { width: 1280, height: 720 } });
  try {
    const page = await ctx.newPage();
    await page.goto(`http://localhost:${portal.address().port}/`);
    const frame = await (await page.waitForSelector("iframe")).contentFrame();
    await frame.waitForFunction(() => window.Module && Module.calledRun && Module._ks_web_state &&
      Module.UTF8ToString(Module._ks_web_state()) !== "", null, { timeout: 120000, polling: 200 });
    const denied = await frame.evaluate(() => Module.ksSavesDenied);
    const footer = await frame.waitForFunction(() => {
      const d = JSON.parse(Module.UTF8ToString(Module._ks_web_state()));
      const f = d.objects.find((o) => o.path === "Canvas/Footer");
      return d.frame >= 3 && f ? f : null;
    }, null, { timeout: 60000 });
    assert.ok(denied, "the framed page's storage is refused");
    assert.match(JSON.stringify(await footer.jsonValue()), /Saving is off here: progress lasts until you close the game/);
  } finally {
    await ctx.close();
    await new Promise((r) => portal.close(r));
  }
});

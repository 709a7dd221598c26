// The browser rows of `make bench`: the Gameplay scene at 1280x720 in headless chromium (software WebGL 2),
// the car on level 1's recorded drive, 600 frames timed by the page itself (the time from one animation
// frame to the next, and the time spent inside each); the same on an emulated phone, landscape, with the
// longest of its frames; and a phone's first visit in bytes on the wire. Writes its figures as a benchmark result file that
// scripts/bench_table.py reads beside the desktop programs'.
//   node tests/web/bench.mjs OUT.json [REPETITIONS]
import fs from "node:fs";
import { launch, openGame, until, unexpectedConsole, phoneContext, PHONE } from "./browser.mjs";

const out = process.argv[2];
const repetitions = Math.max(1, Number(process.argv[3] || 3));
const FRAMES = 600;
if (!out) {
  console.error("usage: node tests/web/bench.mjs OUT.json [REPETITIONS]");
  process.exit(2);
}

function stats(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mean = values.reduce((a, b) => a + b, 0) / values.length;
  const sd = Math.sqrt(values.reduce((a, b) => a + (b - mean) ** 2, 0) / Math.max(1, values.length - 1));
  return { median: sorted[Math.floor(sorted.length / 2)], cv: mean ? sd / mean : 0 };
}

const env = await launch();
let failed = null;
const runs = [];
const phoneRuns = [];
let firstVisit = 0;
let renderer = "";
try {
  for (let i = 0; i < repetitions; i++) {
    const { page, consoleLines } = await openGame(env, "?scene=Gameplay&input=level01&dt=0.016666666666666666");
    // Past the first frames, which build the level's meshes and textures.
    await until(page, (d) => d.scene === "Gameplay" && d.frame >= 60, "the level's 60th frame", 60000);
    renderer = await page.evaluate(() => {
      const gl = document.createElement("canvas").getContext("webgl2");
      const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
      return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl ? gl.getParameter(gl.RENDERER) : "no WebGL 2";
    });
    await page.evaluate((n) => Module._ks_web_bench_begin(n), FRAMES);
    await page.waitForFunction(() => Module.UTF8ToString(Module._ks_web_bench_report()) !== "", null,
      { timeout: 300000, polling: 500 });
    const report = JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._ks_web_bench_report())));
    const bad = unexpectedConsole(consoleLines);
    if (bad.length) throw new Error("console: " + bad.map((l) => l.text).join(" | "));
    runs.push(report);
    console.error(`bench: browser run ${i + 1}: ${report.interval_median_ms.toFixed(2)} ms a frame ` +
      `(${report.busy_median_ms.toFixed(2)} ms in the callback), ${report.frames} frames`);
    await page.context().close();
  }
  // The phone, landscape (915x412 CSS pixels at density 2.625, drawn at the page's cap of 2): the
  // frame interval and the longest frame of the 600.
  for (let i = 0; i < repetitions; i++) {
    const ctx = await phoneContext(env, PHONE.landscape);
    const { page, consoleLines } = await openGame(env, "?scene=Gameplay&input=level01&dt=0.016666666666666666",
      { context: ctx });
    await until(page, (d) => d.scene === "Gameplay" && d.frame >= 60, "the level's 60th frame", 60000);
    await page.evaluate((n) => Module._ks_web_bench_begin(n), FRAMES);
    await page.waitForFunction(() => Module.UTF8ToString(Module._ks_web_bench_report()) !== "", null,
      { timeout: 300000, polling: 500 });
    const report = JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._ks_web_bench_report())));
    const bad = unexpectedConsole(consoleLines);
    if (bad.length) throw new Error("console: " + bad.map((l) => l.text).join(" | "));
    phoneRuns.push(report);
    console.error(`bench: phone run ${i + 1}: ${report.interval_median_ms.toFixed(2)} ms a frame, longest ` +
      `${report.interval_max_ms.toFixed(1)} ms, ${report.frames} frames`);
    await ctx.close();
  }
  // A first visit on the phone: every byte the server wrote until the game runs and its files are kept
  // for offline play.
  {
    const ctx = await phoneContext(env, PHONE.landscape);
    const before = env.bytesSent();
    const { page } = await openGame(env, "", { context: ctx });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 120000 });
    firstVisit = env.bytesSent() - before;
    console.error(`bench: first visit ${firstVisit} bytes on the wire`);
    await ctx.close();
  }
} catch (e) {
  failed = String(e && e.stack ? e.stack : e);
} finally {
  await env.close();
}

const benchmarks = [];
function add(name, values) {
  const s = stats(values);
  benchmarks.push({ name: `${name}_median`, run_name: name, aggregate_name: "median", real_time: s.median,
    time_unit: "ms", label: renderer, frames: FRAMES });
  benchmarks.push({ name: `${name}_cv`, run_name: name, aggregate_name: "cv", real_time: s.cv, time_unit: "ms" });
}
if (failed) {
  benchmarks.push({ name: "webGameplayFrame", run_name: "webGameplayFrame", error_occurred: true,
    error_message: failed.split("\n")[0] });
  console.error("bench: browser run failed: " + failed);
} else {
  add("webGameplayFrame", runs.map((r) => r.interval_median_ms));
  add("webGameplayFrameBusy", runs.map((r) => r.busy_median_ms));
  add("webPhoneFrame", phoneRuns.map((r) => r.interval_median_ms));
  add("webPhoneLongestFrame", phoneRuns.map((r) => r.interval_max_ms));
  benchmarks.push({ name: "webFirstVisit_median", run_name: "webFirstVisit", aggregate_name: "median", real_time: 0,
    time_unit: "ms", bytes: firstVisit });
}
fs.writeFileSync(out, JSON.stringify({ context: { date: new Date().toISOString(), browser: renderer }, benchmarks }, null, 1));
process.exit(failed ? 1 : 0);

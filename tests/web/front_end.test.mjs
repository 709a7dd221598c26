// The title screen in the browser, laid out as on the desktop; real pointer clicks through the menus to a level.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { PNG } from "pngjs";
import { launch, openGame, until, target, targetWhenReady, click, HANDLER, unexpectedConsole, desktopScreenshot, object, screenSize } from "./browser.mjs";
import { boxes } from "./layout.mjs";

let env;
before(async () => {
  env = await launch();
});
after(async () => {
  await env?.close();
});

test("the title screen puts its title, tagline, START and caption where the desktop puts them", async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "kerbside-web-"));
  const desktopFile = path.join(dir, "desktop.png");
  desktopScreenshot("Boot", 30, desktopFile);
  const desktop = PNG.sync.read(fs.readFileSync(desktopFile));

  const { page, consoleLines } = await openGame(env);
  await until(page, (d) => d.scene === "Boot" && d.frame >= 30, "the title screen's 30th frame");
  const canvas = await page.locator("#canvas").boundingBox();
  assert.deepEqual([canvas.width, canvas.height], [1280, 720], "the canvas fills the page");
  const shot = PNG.sync.read(await page.screenshot());
  fs.writeFileSync(path.join(dir, "browser.png"), PNG.sync.write(shot));

  const want = boxes(desktop), got = boxes(shot);
  for (const name of Object.keys(want)) {
    assert.ok(want[name], `${name} is on the desktop's title screen (${desktopFile})`);
    assert.ok(got[name], `${name} is on the browser's title screen (${dir}/browser.png)`);
    for (const side of ["left", "top", "right", "bottom"])
      assert.ok(Math.abs(want[name][side] - got[name][side]) <= 6,
        `${name} ${side}: desktop ${want[name][side]}, browser ${got[name][side]} (${dir})`);
  }
  assert.deepEqual(unexpectedConsole(consoleLines), []);
  await page.context().close();
  fs.rmSync(dir, { recursive: true, force: true }); // the pictures stay only when a check failed
});

test("a click on START reaches the main menu, and PLAY a level", async () => {
  const { page, consoleLines } = await openGame(env);
  await until(page, (d) => d.scene === "Boot" && d.frame >= 5, "the title screen");
  await click(page, await target(page, HANDLER, "MAinMenu.LoadGame"));
  await until(page, (d) => d.scene === "MainMenu" && d.frame >= 5, "the main menu", 90000);
  await click(page, await target(page, HANDLER, "Mainmenu.playbutton"));
  // PLAY opens the level map: its first button picks level 1, SELECT takes it to the showroom, whose
  // SELECT drives the car shown there.
  for (const handler of ["lvlselection.OnLvlClick(0)", "lvlselection.onselect", "vehicleselectin.selectbutton"])
    await click(page, await targetWhenReady(page, HANDLER, handler));
  const dump = await until(page, (d) => d.scene === "Gameplay" && object(d, "Levels/Level01")?.active,
    "the first level", 90000);
  assert.ok(object(dump, "Vehicles/Compact")?.active, "the player's car is in the level");
  assert.deepEqual(unexpectedConsole(consoleLines), []);
  await page.context().close();
});

test("EXIT, then YES, leads back to the title screen, which goes on running", async () => {
  const { page, consoleLines } = await openGame(env, "?scene=MainMenu");
  await until(page, (d) => d.scene === "MainMenu" && d.frame >= 5, "the main menu");
  await click(page, await targetWhenReady(page, HANDLER, "Mainmenu.exitbtn"));
  await click(page, await targetWhenReady(page, HANDLER, "Mainmenu.exityes"));
  const title = await until(page, (d) => d.scene === "Boot", "the title screen after EXIT", 60000);
  await until(page, (d) => d.scene === "Boot" && d.frame > title.frame + 10, "the title screen's frames going on");
  assert.equal(await page.evaluate(() => Module.ksExitCode), null, "the program did not end");
  await click(page, await targetWhenReady(page, HANDLER, "MAinMenu.LoadGame"));
  await until(page, (d) => d.scene === "MainMenu", "the main menu again", 90000);
  assert.deepEqual(unexpectedConsole(consoleLines), []);
  await page.context().close();
});

test("on a high-density screen the game draws every device pixel, and follows a turn to portrait", async () => {
  const { page, consoleLines } = await openGame(env, "", { width: 800, height: 600, scale: 2 });
  await until(page, (d) => d.scene === "Boot" && d.frame >= 5, "the title screen");
  assert.deepEqual(await screenSize(page), { game: [1600, 1200], canvas: [1600, 1200], css: [800, 600] });
  await page.setViewportSize({ width: 600, height: 900 });
  await page.waitForFunction(() => Module.canvas.width === 1200 && Module.canvas.height === 1800, null, { timeout: 60000 });
  const end = Date.now() + 60000;
  let size;
  while (Date.now() < end && (size = await screenSize(page)).game[1] !== 1800) await page.waitForTimeout(100);
  assert.deepEqual(size, { game: [1200, 1800], canvas: [1200, 1800], css: [600, 900] });
  // START has moved with the layout, and a click where it now is still lands on it.
  await click(page, await targetWhenReady(page, HANDLER, "MAinMenu.LoadGame"));
  await until(page, (d) => d.scene === "MainMenu", "the main menu after the turn", 90000);
  assert.deepEqual(unexpectedConsole(consoleLines), []);
  await page.context().close();
});

// The page around the game: the command line from the address's query, the saves folder kept in
// IndexedDB, sound after the first touch, the back key, and the status line while loading.
//
// Query parameters (all optional): scene=NAME, input=NAME (a script packaged at /scripts/NAME.json),
// frames=N, dt=SECONDS (a fixed frame time, for scripted runs), msaa=N.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  const query = new URLSearchParams(window.location.search);

  function show(text, isError) {
    status.textContent = text;
    status.classList.toggle("hidden", !text);
    status.classList.toggle("error", !!isError);
  }

  // The command line. A name in the query never reaches a path unchecked.
  const args = [];
  const problems = [];
  const NAME = /^[A-Za-z0-9_\-]{1,64}$/;
  const NUMBER = /^[0-9]+(\.[0-9]+)?$/;
  function option(key, flag, pattern, toValue) {
    const v = query.get(key);
    if (v === null) return;
    if (!pattern.test(v)) {
      problems.push(`address: ${key}=${JSON.stringify(v)} is not allowed`);
      return;
    }
    args.push(flag, toValue ? toValue(v) : v);
  }
  option("scene", "--scene", NAME);
  option("input", "--input", NAME, (v) => `/scripts/${v}.json`);
  option("frames", "--frames", /^[0-9]{1,9}$/);
  option("dt", "--dt", NUMBER);
  const size = (n) => String(Math.max(64, Math.min(16384, Math.round(n))));
  args.push("--width", size(window.innerWidth), "--height", size(window.innerHeight));

  // Saves: a folder in the page's memory, copied to IndexedDB soon after each durable write and
  // whenever the page is hidden or closed.
  let saveTimer = null;
  let saving = false;
  let saveAgain = false;
  const saves = { done: 0, failed: 0 };
  function saveNow() {
    if (saveTimer !== null) {
      clearTimeout(saveTimer);
      saveTimer = null;
    }
    if (!Module.FS || !Module.ksSavesMounted) return;
    if (saving) {
      saveAgain = true;
      return;
    }
    saving = true;
    Module.FS.syncfs(false, (err) => {
      saving = false;
      if (err) {
        saves.failed++;
        console.warn(`saves: cannot copy to IndexedDB (${err}); trying again with the next save`);
      } else {
        saves.done++;
      }
      if (saveAgain) {
        saveAgain = false;
        saveNow();
      }
    });
  }
  function saveSoon() {
    if (saveTimer === null) saveTimer = setTimeout(saveNow, 100);
  }
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") saveNow();
  });
  window.addEventListener("pagehide", saveNow);

  // The first touch, click or key starts the sound (browsers allow it no sooner) and arms the back key.
  let started = false;
  let running = false;
  function firstGesture() {
    if (started || !running) return;
    started = true;
    Module._ks_web_start_sound();
    history.pushState({ kerbside: true }, "");
  }
  for (const type of ["pointerdown", "touchstart", "keydown"])
    window.addEventListener(type, firstGesture, { capture: true, passive: true });
  // Back is the game's own back key (Escape: pause, or a menu's way back), and the page stays.
  window.addEventListener("popstate", () => {
    if (!running) return;
    Module._ks_web_back();
    history.pushState({ kerbside: true }, "");
  });
  // Closing or reloading mid-game asks first, once the player has played.
  window.addEventListener("beforeunload", (e) => {
    saveNow();
    if (running && started) {
      e.preventDefault();
      e.returnValue = "";
    }
  });

  // The game's log comes on stderr, one "[level] text" line each.
  function printErr(text) {
    if (text.startsWith("[info] ")) console.log(text);
    else if (text.startsWith("[warning] ")) console.warn(text);
    else console.error(text);
  }

  window.Module = {
    canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr,
    ksSaves: saves,
    ksSaveSoon: saveSoon,
    ksSaveNow: saveNow,
    ksSavePending: () => saveTimer !== null || saving || saveAgain,
    ksExitCode: null,
    ksExit(code) {
      running = false;
      Module.ksExitCode = code;
      if (code !== 0) show(`Kerbside stopped (exit ${code}); the console says why.`, true);
    },
    preRun: [
      () => {
        for (const p of problems) console.error(p);
        const FS = Module.FS;
        FS.mkdir("/saves");
        FS.mount(Module.IDBFS, {}, "/saves");
        Module.addRunDependency("saves");
        FS.syncfs(true, (err) => {
          if (err) console.warn(`saves: cannot read IndexedDB (${err}); this visit starts fresh`);
          Module.ksSavesMounted = true;
          Module.removeRunDependency("saves");
        });
      },
    ],
    onRuntimeInitialized() {
      running = true;
      show("");
    },
    setStatus(text) {
      // emscripten reports the download of the packaged assets here.
      if (!running) show(text ? text.replace(/\(.*\)/, "").trim() || "Loading…" : "");
    },
    onAbort(what) {
      running = false;
      show("Kerbside stopped: " + what, true);
    },
  };

  // A lost WebGL context cannot come back in the middle of a frame; the page says so.
  canvas.addEventListener("webglcontextlost", (e) => {
    e.preventDefault();
    show("The graphics context was lost; reload the page to go on.", true);
  });
})();

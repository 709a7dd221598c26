// The page around the game: the download of its files with a progress bar, the command line from the
// address's query, the saves folder kept in IndexedDB, sound from the first tap, the back key, the
// full-screen offer and the screen's safe area, and every error in words that stay on the screen.
//
// Query parameters (all optional): scene=NAME, input=NAME (a script packaged at /scripts/NAME.json),
// frames=N, dt=SECONDS (a fixed frame time, for scripted runs).
"use strict";

(function () {
  // What the build wrote into the page: the content-hashed name and the size of each file.
  const site = window.ksSite || { files: {}, sizes: {} };
  const fileUrl = (name) => site.files[name] || name;

  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  const statusText = document.getElementById("status-text");
  const statusBar = document.getElementById("status-bar");
  const statusFill = document.getElementById("status-fill");
  const statusRetry = document.getElementById("status-retry");
  const notice = document.getElementById("notice");
  const noticeText = document.getElementById("notice-text");
  const noticeRetry = document.getElementById("notice-retry");
  const fullscreenButton = document.getElementById("fullscreen");
  const safeAreaProbe = document.getElementById("safe-area-probe");
  const query = new URLSearchParams(window.location.search);

  // The status line. An error stays until the player acts on it: nothing the loader or the game says
  // afterwards replaces it.
  let failed = false;
  function show(text) {
    if (failed) return;
    statusText.textContent = text;
    status.classList.toggle("hidden", !text);
  }
  function fail(text, retry) {
    failed = true;
    statusText.textContent = text;
    statusBar.hidden = true;
    status.classList.remove("hidden");
    status.classList.add("error");
    statusRetry.hidden = !retry;
    statusRetry.onclick = retry
      ? () => {
          failed = false;
          status.classList.remove("error");
          statusRetry.hidden = true;
          retry();
        }
      : null;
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

  // Drawing density: the screen's, at most 2. A phone at 2.6 or 3 draws half as many pixels again
  // for a difference a player cannot see at arm's length, and pays for it in frame time.
  const MAX_DENSITY = 2;
  const density = () => Math.min(MAX_DENSITY, window.devicePixelRatio || 1);

  // Saves: a folder in the page's memory, copied to IndexedDB soon after each durable write and
  // whenever the page is hidden or closed. A copy that fails says so on the screen, with a retry.
  const SAVE_TIMEOUT_MS = 10000;
  let saveTimer = null;
  let saving = false;
  let saveAgain = false;
  let saveAttempt = 0;
  const saves = { done: 0, failed: 0, denied: false, lastError: "" };
  function saveNow() {
    if (saveTimer !== null) {
      clearTimeout(saveTimer);
      saveTimer = null;
    }
    if (!Module.FS || !Module.ksSavesMounted || saves.denied) return;
    if (saving) {
      saveAgain = true;
      return;
    }
    saving = true;
    // A copy the browser never answers (a full disk can leave IndexedDB's writes hanging) counts as a
    // failed one after a while, so that the player hears of it and later saves still try.
    const mine = ++saveAttempt;
    const watchdog = setTimeout(() => {
      if (mine !== saveAttempt) return;
      saveAttempt++;
      finished({ name: "TimeoutError", message: "the browser's storage did not answer" });
    }, SAVE_TIMEOUT_MS);
    Module.FS.syncfs(false, (err) => {
      if (mine !== saveAttempt) return; // answered after the watchdog gave up on it
      clearTimeout(watchdog);
      finished(err);
    });
  }
  function finished(err) {
    saving = false;
    if (err) {
      saves.failed++;
      saves.lastError = errorName(err);
      console.warn(`saves: cannot copy to IndexedDB (${saves.lastError}); trying again with the next save`);
      saveProblem(err);
    } else {
      saves.done++;
      notice.hidden = true;
    }
    if (saveAgain) {
      saveAgain = false;
      saveNow();
    }
  }
  function saveSoon() {
    if (saveTimer === null) saveTimer = setTimeout(saveNow, 100);
  }
  function errorName(err) {
    if (!err) return "unknown error";
    if (err.name && err.message) return `${err.name}: ${err.message}`;
    return String(err.name || err.message || err);
  }
  function isQuota(err) {
    return /quota/i.test(errorName(err));
  }
  function saveProblem(err) {
    noticeText.textContent = isQuota(err)
      ? "Your progress could not be saved: the browser's storage for this site is full. Free some space, then try again."
      : err && err.name === "TimeoutError"
        ? "Your progress could not be saved: the browser's storage does not answer. It may be full; free some space, then try again."
        : "Your progress could not be saved (" + errorName(err) + ").";
    notice.hidden = false;
  }
  noticeRetry.addEventListener("click", saveNow);
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") saveNow();
  });
  window.addEventListener("pagehide", saveNow);

  // Sound: browsers let a page start it only inside a user gesture, and count a touch as one only when
  // it ends. The first tap, click or key starts the sound; every later one wakes an AudioContext the
  // browser suspended (a phone call, a locked screen).
  let started = false;
  let running = false;
  function gesture() {
    if (!running) return;
    if (!started) {
      started = true;
      Module._ks_web_start_sound();
      history.pushState({ kerbside: true }, "");
    }
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === "suspended") audio.resume().catch(() => {});
  }
  for (const type of ["pointerup", "touchend", "click", "keydown"])
    window.addEventListener(type, gesture, { capture: true, passive: true });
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

  // The screen's safe area (a notch, rounded corners, the system's bars), handed to the game in its
  // canvas's pixels so that the touch controls and the HUD keep out of it.
  function sendInsets() {
    if (!running) return;
    const cs = getComputedStyle(safeAreaProbe);
    const d = density();
    const px = (v) => (parseFloat(v) || 0) * d;
    Module._ks_web_set_insets(px(cs.paddingLeft), px(cs.paddingTop), px(cs.paddingRight), px(cs.paddingBottom));
  }
  window.addEventListener("resize", sendInsets);
  window.addEventListener("orientationchange", sendInsets);

  // Full screen, offered on touch screens on the title screen, the first a player sees (every other
  // screen has a button or the cash in its top right corner). In full screen the driving levels hold
  // the phone in landscape, where the browser allows a page to lock it.
  const OFFER_SCENES = new Set(["Boot"]);
  const LANDSCAPE_SCENES = new Set(["Gameplay"]);
  const touchScreen = (window.matchMedia && matchMedia("(pointer: coarse)").matches) || navigator.maxTouchPoints > 0;
  const installed = window.matchMedia && matchMedia("(display-mode: fullscreen), (display-mode: standalone)").matches;
  let scene = "";
  function updateFullscreen() {
    const offer = touchScreen && document.fullscreenEnabled && running && !installed &&
      !document.fullscreenElement && OFFER_SCENES.has(scene);
    fullscreenButton.hidden = !offer;
    if (!document.fullscreenElement || !screen.orientation) return;
    if (LANDSCAPE_SCENES.has(scene)) {
      if (screen.orientation.lock) screen.orientation.lock("landscape").catch(() => {});
    } else if (screen.orientation.unlock) {
      try {
        screen.orientation.unlock();
      } catch {}
    }
  }
  fullscreenButton.addEventListener("click", () => {
    document.documentElement.requestFullscreen({ navigationUI: "hide" }).catch((e) => {
      console.log(`full screen refused: ${errorName(e)}`);
    });
  });
  document.addEventListener("fullscreenchange", updateFullscreen);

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
    locateFile: (path) => fileUrl(path),
    ksDensity: density,
    ksSaves: saves,
    ksSaveSoon: saveSoon,
    ksSaveNow: saveNow,
    ksSavePending: () => saveTimer !== null || saving || saveAgain,
    ksSavesDenied: false,
    ksExitCode: null,
    ksScene(name) {
      scene = name;
      updateFullscreen();
    },
    ksExit(code) {
      running = false;
      Module.ksExitCode = code;
      updateFullscreen();
      if (code !== 0) fail(`Kerbside stopped (exit ${code}); the console says why. Reload the page to start again.`);
    },
    preRun: [
      () => {
        for (const p of problems) console.error(p);
        const FS = Module.FS;
        FS.mkdir("/saves");
        FS.mount(Module.IDBFS, {}, "/saves");
        Module.addRunDependency("saves");
        FS.syncfs(true, (err) => {
          if (err) {
            // Refused outright (a frame inside another site's page, a browser set to keep nothing):
            // the game plays, and the title says that nothing is kept.
            saves.denied = true;
            Module.ksSavesDenied = true;
            console.log(`saves: the browser refuses this page its storage (${errorName(err)}); nothing is kept after this visit`);
          }
          Module.ksSavesMounted = true;
          Module.removeRunDependency("saves");
        });
      },
    ],
    onRuntimeInitialized() {
      running = true;
      show("");
      sendInsets();
      updateFullscreen();
      registerServiceWorker();
    },
    setStatus() {
      // emscripten's own status texts; the page's loader says more.
    },
    onAbort(what) {
      running = false;
      fail("Kerbside stopped: " + what + ". Reload the page to start again.");
    },
  };

  // A lost WebGL context cannot come back in the middle of a frame; the page says so.
  canvas.addEventListener("webglcontextlost", (e) => {
    e.preventDefault();
    fail("The graphics context was lost; reload the page to go on.");
  });

  // After the first visit the service worker keeps every file, so the game starts without a network.
  // It is registered once the game runs, so that it finds the files in the browser's cache and
  // downloads nothing twice.
  function registerServiceWorker() {
    if (!site.serviceWorker || !("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register(site.serviceWorker).catch((e) => {
      console.log(`offline play is not available: ${errorName(e)}`);
    });
  }

  // ---------------------------------------------------------------- the download

  function hasWebGL2() {
    try {
      return !!document.createElement("canvas").getContext("webgl2");
    } catch {
      return false;
    }
  }

  const MB = 1e6;
  const parts = ["kerbside.wasm", "kerbside.data"];
  const got = {};
  const loaded = {};
  function progress() {
    let have = 0, total = 0;
    for (const name of parts) {
      const expected = site.sizes[name] || 0;
      total += expected;
      have += Math.min(loaded[name] || 0, expected || Infinity);
    }
    if (!total) return;
    const percent = Math.floor((100 * have) / total);
    statusBar.hidden = false;
    statusFill.style.width = percent + "%";
    show(`Downloading Kerbside: ${(have / MB).toFixed(1)} of ${(total / MB).toFixed(1)} MB (${percent}%)`);
  }

  async function fetchPart(name) {
    loaded[name] = 0;
    const res = await fetch(fileUrl(name));
    if (!res.ok) throw new Error(`${name} answered ${res.status} ${res.statusText}`.trim());
    if (!res.body) {
      const whole = await res.arrayBuffer();
      loaded[name] = whole.byteLength;
      progress();
      return whole;
    }
    const reader = res.body.getReader();
    const chunks = [];
    let n = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      n += value.length;
      loaded[name] = n;
      progress();
    }
    const out = new Uint8Array(n);
    let at = 0;
    for (const c of chunks) {
      out.set(c, at);
      at += c.length;
    }
    return out.buffer;
  }

  async function load() {
    progress();
    const missing = parts.filter((name) => !got[name]);
    const results = await Promise.allSettled(missing.map(async (name) => (got[name] = await fetchPart(name))));
    const bad = results.find((r) => r.status === "rejected");
    if (bad) {
      const why = bad.reason && bad.reason.message ? bad.reason.message : String(bad.reason);
      console.log(`download failed: ${why}`);
      fail(`Kerbside could not be downloaded (${why}). Check the connection, then try again.`, load);
      return;
    }
    Module.wasmBinary = got["kerbside.wasm"];
    Module.getPreloadedPackage = () => got["kerbside.data"];
    statusBar.hidden = true;
    show("Starting…");
    startScript();
  }

  function startScript() {
    const s = document.createElement("script");
    s.src = fileUrl("kerbside.js");
    s.onerror = () => {
      s.remove();
      fail("Kerbside could not be downloaded (kerbside.js). Check the connection, then try again.", startScript);
    };
    document.body.appendChild(s);
  }

  if (!hasWebGL2()) {
    fail("Kerbside needs WebGL 2, which this browser has turned off or does not have. " +
      "Turn on hardware acceleration in the browser's settings, or open the game in a current browser.");
  } else {
    load();
  }
})();

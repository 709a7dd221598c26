#!/usr/bin/env python3
"""Turns the JSON of scripts/bench.sh (one file per benchmark program, aggregates only) into one markdown
table of medians with the machine line. Exits 1 when a row is missing, a benchmark reported an error, or
a determinism check found two runs that differ."""

import argparse
import datetime
import glob
import json
import os
import platform
import re
import sys

SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
# A figure whose repetitions spread wider than this (standard deviation over mean) is marked noisy.
NOISY = 0.25


def fmt_number(v):
    """Three significant figures, never in exponent form."""
    v = float(f"{v:.3g}")
    if v >= 100:
        return f"{v:,.0f}"
    if v >= 10:
        return f"{v:.1f}"
    return f"{v:.2f}" if v >= 1 else f"{v:.3f}"


def fmt_time(seconds):
    for unit, scale in (("ns", 1e-9), ("µs", 1e-6), ("ms", 1e-3)):
        if seconds < scale * 1000:
            return f"{fmt_number(seconds / scale)} {unit}"
    return f"{fmt_number(seconds)} s"


class Results:
    """Every program's medians, by run name, and every error any repetition reported."""

    def __init__(self, folder):
        self.folder = folder
        self.medians = {}
        self.errors = []
        self.run_errors = {}  # run name: the first error any repetition reported
        self.runs = []  # every run name, in order, failed ones too
        self.context = None
        self.labels = {}
        self.cvs = {}  # run name: the coefficient-of-variation aggregate
        self.touched = []  # (run name, key) read for the row being built
        for path in sorted(glob.glob(os.path.join(folder, "*.json"))):
            program = os.path.splitext(os.path.basename(path))[0]
            try:
                with open(path, encoding="utf-8") as f:
                    data = json.load(f)
            except (OSError, ValueError) as e:
                self.errors.append(f"{program}: no readable results ({e})")
                continue
            self.context = self.context or data.get("context")
            for b in data.get("benchmarks", []):
                name = b.get("run_name", b.get("name"))
                if name not in self.runs:
                    self.runs.append(name)
                if b.get("error_occurred"):
                    message = b.get("error_message", "error")
                    self.errors.append(f"{program}: {name}: {message}")
                    self.run_errors.setdefault(name, message)
                if b.get("label"):
                    self.labels.setdefault(name, b["label"])
                if b.get("aggregate_name") == "median":
                    self.medians[name] = b
                if b.get("aggregate_name") == "cv":
                    self.cvs[name] = b

    def get(self, name):
        b = self.medians.get(name)
        if b is None:
            raise KeyError(f"{name}: {self.run_errors[name]}" if name in self.run_errors else name)
        return b

    def time(self, name):
        b = self.get(name)
        self.touched.append((name, "real_time"))
        return b["real_time"] * SECONDS[b["time_unit"]]

    def counter(self, name, key):
        value = self.get(name)[key]
        self.touched.append((name, key))
        return value

    def spread(self):
        """The largest coefficient of variation over the repetitions among the figures read since the
        last call (0 when unknown)."""
        cvs = [self.cvs.get(n, {}).get(k, 0) for n, k in self.touched]
        self.touched = []
        return max(cvs, default=0)

    def names(self, prefix):
        return [n for n in self.runs if n.startswith(prefix)]

    def same_state(self, name):
        """'same' or 'DIFFERS' from a run's determinism check."""
        if "different states" in self.run_errors.get(name, ""):
            return "DIFFERS"
        return "same" if self.counter(name, "deterministic") == 1 else "DIFFERS"


def least_squares_slope(xs, ys):
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)


def scene_order(root, names):
    """The build list first, in its order, then the other scenes (the examples) by name."""
    try:
        with open(os.path.join(root, "assets", "scenes", "build.json"), encoding="utf-8") as f:
            build = json.load(f)["scenes"]
    except (OSError, ValueError, KeyError):
        build = []
    return sorted(names, key=lambda n: (build.index(n) if n in build else len(build), n))


def rows(r, root):
    """(what, median, goal, goal met) for every row; a row whose results are missing raises KeyError."""
    out = []

    def add(what, fn, goal="—", met=None):
        r.spread()
        try:
            value = fn()
            ok = met(value) if met else None
            text = value if isinstance(value, str) else value[0]
            cv = r.spread()
            if cv > NOISY:
                text += f" (noisy: spread {cv:.0%})"
            out.append((what, text, goal, ok))
        except KeyError as e:
            out.append((what, f"not run ({e.args[0]})", goal, False))

    ns_call = "BM_FramePerComponentCall/10000"
    add("engine overhead per per-frame component call (10,000 objects, one component each)",
        lambda: (fmt_time(r.counter(ns_call, "ns_per_call")), r.counter(ns_call, "ns_per_call")),
        "under 20 ns", lambda v: v[1] < 20e-9)
    add("load of a synthetic 5,000-object scene (trees three deep, a component on half)",
        lambda: (fmt_time(r.time("BM_LoadScene/5000")), r.time("BM_LoadScene/5000")),
        "under 50 ms", lambda v: v[1] < 50e-3)

    prefix = "BM_LoadShippedScene/"
    scenes = scene_order(root, [n[len(prefix):] for n in r.names(prefix)])
    if not scenes:
        add("load of every shipped scene", lambda: r.get(prefix + "*"))
    examples = os.path.join(root, "assets", "scenes", "examples")
    for s in scenes:
        name = prefix + s
        where = "examples/" + s if os.path.exists(os.path.join(examples, s + ".json")) else s
        count = int(r.counter(name, "objects")) if name in r.medians else None
        objects = "?" if count is None else f"{count:,} object" + ("" if count == 1 else "s")
        add(f"load of scene `{where}` ({objects}): again / first in a fresh engine",
            lambda name=name: (f"{fmt_time(r.time(name))} / {fmt_time(r.counter(name, 'first_load_ms') * 1e-3)}",
                               max(r.time(name), r.counter(name, "first_load_ms") * 1e-3)),
            "under 50 ms", lambda v: v[1] < 50e-3)

    add("preference store, `setInt` as the frame sees it (handed to the writer): empty / 1,000 keys",
        lambda: f"{fmt_time(r.time('queuedSetInt/0'))} / {fmt_time(r.time('queuedSetInt/1000'))}")
    add("preference store, `setInt` until acknowledged (WAL, synchronous FULL), by the writer: empty / 1,000 keys",
        lambda: f"{fmt_time(r.time('durableSetInt/0/1'))} / {fmt_time(r.time('durableSetInt/1000/1'))}")
    add("preference store, `setInt` until acknowledged, inline (builds without threads): empty / 1,000 keys",
        lambda: f"{fmt_time(r.time('durableSetInt/0/0'))} / {fmt_time(r.time('durableSetInt/1000/0'))}")
    add("preference store, read", lambda: fmt_time(r.time("mirroredGetInt")))

    add("Gameplay scene, simulation per frame headless (car driving, level 1 / level 8)",
        lambda: (f"{fmt_time(r.time('BM_GameplayFrame/0'))} / {fmt_time(r.time('BM_GameplayFrame/7'))}",
                 max(r.time("BM_GameplayFrame/0"), r.time("BM_GameplayFrame/7"))),
        "under 0.5 ms", lambda v: v[1] < 0.5e-3)

    td = "BM_TowerDefenceStress/{}/iterations:1"
    ns = [250, 500, 1000, 2000, 4000]
    for n in ns:
        name = td.format(n)
        goal, met = ("under 0.15 ms / 2 ms", lambda v: v[1] < 0.15e-3 and v[2] < 2e-3) if n == 2000 else ("—", None)
        add(f"tower-defence stress, N = {n:,} enemies, {n // 10:,} turrets: average / worst frame",
            lambda name=name: (f"{fmt_time(r.counter(name, 'avg_frame_ms') * 1e-3)} / "
                               f"{fmt_time(r.counter(name, 'worst_frame_ms') * 1e-3)}",
                               r.counter(name, "avg_frame_ms") * 1e-3, r.counter(name, "worst_frame_ms") * 1e-3),
            goal, met)
    add("tower-defence stress, growth of the average frame per enemy (least-squares slope, N = 250–4,000)",
        lambda: f"{least_squares_slope(ns, [r.counter(td.format(n), 'avg_frame_ms') * 1e3 for n in ns]):.3f} µs")
    no_ui = "BM_TowerDefenceStressWithoutUi/2000/iterations:1"
    add("tower-defence stress, N = 2,000 without the UI service: average / worst frame",
        lambda: f"{fmt_time(r.counter(no_ui, 'avg_frame_ms') * 1e-3)} / "
                f"{fmt_time(r.counter(no_ui, 'worst_frame_ms') * 1e-3)}")

    def same(names):
        return "DIFFERS" if any(r.same_state(n) == "DIFFERS" for n in names) else "same"

    gameplay_runs = ["BM_GameplayFrame/0", "BM_GameplayFrame/7"]
    td_runs = [td.format(n) for n in ns] + [no_ui]
    add("two runs from one start end in one state (hash of the whole dump): Gameplay, levels 1 and 8, 600 frames",
        lambda: same(gameplay_runs), "same", lambda v: v == "same")
    add("the same for the tower-defence stress scene, every N above and without UI, 600 frames",
        lambda: same(td_runs), "same", lambda v: v == "same")

    add("one physics step: one four-wheel vehicle, 500 static boxes, 200 triggers",
        lambda: (fmt_time(r.time("BM_PhysicsStep")), r.time("BM_PhysicsStep")),
        "under 0.3 ms", lambda v: v[1] < 0.3e-3)
    add("a whole frame with one physics step on that level", lambda: fmt_time(r.time("BM_FrameWithOnePhysicsStep")))

    def frame(name):
        t = r.time(name)
        return f"{fmt_time(t)} ({1 / t:.0f} fps)", t

    add("rendered frame of the Gameplay scene (car driving, simulation and drawing) at 1280×720, llvmpipe, "
        "with the FXAA pass", lambda: frame("renderGameplayFrame/min_time:1.000/real_time"), "60 fps or more",
        lambda v: v[1] <= 1 / 60)
    add("the same without anti-aliasing, as before the pass",
        lambda: frame("renderGameplayFrameNoAa/min_time:1.000/real_time"))
    add("rendered frame, synthetic: 500 lit objects with the sun's shadow map and fog at 1280×720, llvmpipe, "
        "with the FXAA pass", lambda: frame("renderFrame/min_time:1.000/real_time"), "60 fps or more",
        lambda v: v[1] <= 1 / 60)
    add("the same without anti-aliasing, as before the pass", lambda: frame("renderFrameNoAa/min_time:1.000/real_time"))

    web = "frame of the Gameplay scene in headless chromium, software WebGL 2, at 1280×720 (car driving, 600 frames " \
        "timed by the page): frame to frame / inside the frame callback"
    skipped = os.path.join(r.folder, "web.skipped")
    if os.path.exists(skipped):
        with open(skipped, encoding="utf-8") as f:
            out.append((web, "skipped: " + f.read().strip(), "30 fps or more", None))
    else:
        def web_frame():
            t, busy = r.time("webGameplayFrame"), r.time("webGameplayFrameBusy")
            return f"{fmt_time(t)} ({1 / t:.0f} fps) / {fmt_time(busy)}", t

        add(web, web_frame, "30 fps or more", lambda v: v[1] <= 1 / 30)
        add("the same on an emulated phone, landscape: 915×412 CSS pixels at density 2.625, drawn at 2 "
            "(1830×824): frame to frame / the longest of the 600 frames",
            lambda: (f"{fmt_time(r.time('webPhoneFrame'))} ({1 / r.time('webPhoneFrame'):.0f} fps) / "
                     f"{fmt_time(r.time('webPhoneLongestFrame'))}", r.time("webPhoneFrame")),
            "30 fps or more", lambda v: v[1] <= 1 / 30)
        add("a phone's first visit to the page: bytes on the wire until the game runs and is kept for offline play",
            lambda: (f"{r.counter('webFirstVisit', 'bytes') / 1e6:.2f} MB", r.counter("webFirstVisit", "bytes")),
            "6 MB or less", lambda v: v[1] <= 6e6)
    return out


def machine_line(r, build, results, repetitions):
    cpu = platform.processor() or "unknown CPU"
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            m = re.search(r"^model name\s*:\s*(.+)$", f.read(), re.M)
            cpu = m.group(1).strip() if m else cpu
    except OSError:
        pass
    memory = "?"
    try:
        with open("/proc/meminfo", encoding="utf-8") as f:
            kb = int(re.search(r"^MemTotal:\s*(\d+)", f.read(), re.M).group(1))
            memory = f"{kb / 1024 ** 2:.1f} GiB"
    except (OSError, AttributeError):
        pass
    system = "Linux"
    try:
        with open("/etc/os-release", encoding="utf-8") as f:
            m = re.search(r'^PRETTY_NAME="?([^"\n]+)"?', f.read(), re.M)
            system = m.group(1) if m else system
    except OSError:
        pass
    compiler, build_type = "unknown compiler", "unknown build type"
    for path in glob.glob(os.path.join(build, "CMakeFiles", "*", "CMakeCXXCompiler.cmake")):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        cid = re.search(r'CMAKE_CXX_COMPILER_ID "([^"]*)"', text)
        ver = re.search(r'CMAKE_CXX_COMPILER_VERSION "([^"]*)"', text)
        if cid and ver:
            compiler = {"GNU": "g++", "Clang": "clang++"}.get(cid.group(1), cid.group(1)) + " " + ver.group(1)
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
            m = re.search(r"^CMAKE_BUILD_TYPE:STRING=(.*)$", f.read(), re.M)
            build_type = (m.group(1) or "no build type") if m else build_type
    except OSError:
        pass
    renderer = next((v for k, v in r.labels.items() if k.startswith("render")), "no GL renderer")
    date = (r.context or {}).get("date", "")[:10] or datetime.date.today().isoformat()
    try:
        with open(os.path.join(results, "loadavg"), encoding="utf-8") as f:
            load = f.read().split()[0]
    except (OSError, IndexError):
        load = "?"
    return (f"Machine: {cpu}, {os.cpu_count()} cores, {memory}, {system}, {compiler}, {build_type}; "
            f"renderer {renderer}; {date}; load average {load} at the start. "
            f"Medians of {repetitions} repetitions.")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--build", required=True)
    ap.add_argument("--results", required=True)
    ap.add_argument("--repetitions", default="5")
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = ap.parse_args()

    r = Results(args.results)
    table = rows(r, args.root)
    print(machine_line(r, args.build, args.results, args.repetitions))
    print()
    print("| what | median | goal |")
    print("|---|---|---|")
    for what, value, goal, ok in table:
        mark = " (goal missed)" if ok is False and not value.startswith(("not run", "DIFFERS")) else ""
        print(f"| {what} | {value}{mark} | {goal} |")
    problems = list(r.errors)
    problems += [f"{what}: {value}" for what, value, _, _ in table if value.startswith("not run")]
    problems += [f"{what}: DIFFERS" for what, value, _, _ in table if value == "DIFFERS"]
    if problems:
        print()
        for p in dict.fromkeys(problems):  # each once, in order
            print(f"bench: {p}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

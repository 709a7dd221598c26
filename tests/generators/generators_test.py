#!/usr/bin/env python3
"""Holds the committed content to its sources: each generator in scripts/ run into a temporary folder
writes exactly the committed bytes; every scene file is in the one style; and the two writers of that
style (kerbside --format-scenes and scripts/scene_json.py) write the same bytes.

Generators run with a fixed environment (C locale, UTC, PYTHONHASHSEED=0, SOURCE_DATE_EPOCH=0), so a run
depends only on the sources. A generator that calls an outside encoder (Ogg Vorbis, say) must pin what
would vary from run to run (a stream serial number, a date, a random seed) and take the encoder from
scripts/install-deps.sh, so that its output too compares byte for byte.

Usage: generators_test.py CASE --source REPO --kerbside EXE     (ctest runs one CASE a test)
"""
import argparse
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# Each generator: its script, and where its --out folder lands in the repository ("" when --out is the
# folder that holds assets/ and tests/).
GENERATORS = {
    "gen_levels": ("gen_levels.py", ""),
    "gen_td_levels": ("gen_td_levels.py", ""),
    "gen_textures": ("gen_textures.py", "assets/textures"),
    "gen_hud_textures": ("gen_hud_textures.py", "assets/textures"),
    "gen_showroom_cars": ("gen_showroom_cars.py", "assets/templates"),
    "gen_models": ("gen_models.py", ""),
    "gen_showcase_models": ("gen_showcase_models.py", ""),
    "gen_sounds": ("gen_sounds.py", "assets/sounds"),
    "gen_icons": ("gen_icons.py", "web/icons"),
}
# Generators slow enough to run as several processes, each given some of the names it makes (it lists
# them with --list): gen_sounds synthesises every sample in Python.
SPLIT = {"gen_sounds": 4}


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(cmd, **kw):
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw)
    return p.returncode, p.stdout


def styled_files(assets):
    """Every file the style covers, relative to the assets folder, as kerbside --format-scenes finds them."""
    out = []
    for root, _, files in os.walk(os.path.join(assets, "scenes")):
        out += [os.path.relpath(os.path.join(root, f), assets) for f in files if f.endswith(".json")]
    templates = os.path.join(assets, "templates")
    out += [os.path.join("templates", f) for f in os.listdir(templates) if f.endswith(".json")]
    return sorted(out)


def case_style(args):
    """Every committed scene, part, template and the build list is in the style, by both writers."""
    assets = os.path.join(args.source, "assets")
    rc, out = run([args.kerbside, "--format-scenes", "--check", "--assets", assets])
    if rc != 0:
        fail("kerbside --format-scenes --check (exit %d):\n%s" % (rc, out))
    files = [os.path.join(assets, f) for f in styled_files(assets)]
    rc, out = run([sys.executable, os.path.join(args.source, "scripts", "scene_json.py"), "--check"] + files)
    if rc != 0:
        fail("scripts/scene_json.py --check (exit %d):\n%s" % (rc, out))
    print("%d files in the style" % len(files))


def case_writers_agree(args):
    """Both writers turn the same unstyled files into the same bytes: every committed file, indented
    another way, and a fixture of awkward numbers, strings and nesting."""
    sys.path.insert(0, os.path.join(args.source, "scripts"))
    import json
    import scene_json
    with tempfile.TemporaryDirectory() as tmp:
        assets = os.path.join(tmp, "assets")
        os.makedirs(os.path.join(assets, "scenes"))
        os.makedirs(os.path.join(assets, "templates"))
        inputs = {}
        source_assets = os.path.join(args.source, "assets")
        for rel in styled_files(source_assets):
            with open(os.path.join(source_assets, rel), encoding="utf-8") as f:
                value = scene_json.loads(f.read())
            inputs[rel] = json.dumps(value, indent=3, ensure_ascii=True)
        with open(os.path.join(args.source, "tests", "data", "format", "unstyled.json"), encoding="utf-8") as f:
            inputs[os.path.join("scenes", "Unstyled.json")] = f.read()
        for rel, text in inputs.items():
            os.makedirs(os.path.dirname(os.path.join(assets, rel)), exist_ok=True)
            with open(os.path.join(assets, rel), "w", encoding="utf-8") as f:
                f.write(text)
        rc, out = run([args.kerbside, "--format-scenes", "--assets", assets])
        if rc != 0:
            fail("kerbside --format-scenes (exit %d):\n%s" % (rc, out))
        differ = []
        for rel, text in inputs.items():
            with open(os.path.join(assets, rel), "rb") as f:
                cpp = f.read()
            py = scene_json.dumps(scene_json.loads(text)).encode("utf-8")
            if cpp != py:
                differ.append(rel)
        if differ:
            fail("the two writers differ on: " + ", ".join(differ))
        print("the writers agree on %d files" % len(inputs))


def fixed_env():
    env = {k: v for k, v in os.environ.items() if k in ("PATH", "HOME", "TMPDIR")}
    env.update(LC_ALL="C.UTF-8", TZ="UTC", PYTHONHASHSEED="0", SOURCE_DATE_EPOCH="0")
    return env


def case_generator(args, name):
    """The generator, run into a temporary folder, writes every file it writes exactly as committed, and
    writes something."""
    script, lands = GENERATORS[name]
    script = os.path.join(args.source, "scripts", script)
    with tempfile.TemporaryDirectory() as out:
        runs = [[]]
        if name in SPLIT:
            rc, text = run([sys.executable, script, "--list"], env=fixed_env())
            made = text.split()
            if rc != 0 or not made:
                fail("%s --list (exit %d):\n%s" % (name, rc, text))
            runs = [made[k::SPLIT[name]] for k in range(SPLIT[name])]
        cmds = [[sys.executable, script, "--out", out] + names for names in runs]
        with ThreadPoolExecutor(len(cmds)) as pool:
            results = list(pool.map(lambda c: run(c, cwd=out, env=fixed_env()), cmds))
        for cmd, (rc, text) in zip(cmds, results):
            if rc != 0:
                fail("%s (exit %d):\n%s" % (" ".join(cmd[1:]), rc, text))
        written = []
        for root, _, files in os.walk(out):
            written += [os.path.relpath(os.path.join(root, f), out) for f in files]
        if not written:
            fail("%s wrote nothing" % name)
        problems = []
        for rel in sorted(written):
            committed = os.path.join(args.source, lands, rel)
            if not os.path.isfile(committed):
                problems.append("%s: written, but not committed" % os.path.join(lands, rel))
                continue
            with open(os.path.join(out, rel), "rb") as a, open(committed, "rb") as b:
                if a.read() != b.read():
                    problems.append("%s: differs from what %s writes" % (os.path.join(lands, rel), name))
        if name in SPLIT:
            # The folder is the generator's alone: a committed file it no longer writes is stale.
            stems = {os.path.splitext(os.path.basename(w))[0] for w in written}
            problems += ["%s/%s: the generator lists it but wrote nothing" % (lands, n)
                         for names in runs for n in names if n not in stems]
            problems += ["%s/%s: committed, but %s no longer writes it" % (lands, f, name)
                         for f in sorted(os.listdir(os.path.join(args.source, lands)))
                         if f not in {os.path.basename(w) for w in written}]
        if problems:
            fail("run the generator and commit what it writes:\n  " + "\n  ".join(problems))
        print("%s: %d files as committed" % (name, len(written)))


def case_every_generator(args):
    """Every generator in scripts/ is one of the cases above: a new one is held to its files too."""
    found = sorted(f[:-3] for f in os.listdir(os.path.join(args.source, "scripts"))
                   if f.startswith("gen_") and f.endswith(".py"))
    missing = [g for g in found if g not in GENERATORS]
    gone = [g for g in GENERATORS if g not in found]
    if missing or gone:
        fail("generators not checked: %s; checked but not there: %s (tests/generators/generators_test.py)"
             % (missing, gone))
    print("%d generators, each checked" % len(found))


CASES = {"style": case_style, "writers_agree": case_writers_agree, "every_generator": case_every_generator}
CASES.update({g: (lambda args, g=g: case_generator(args, g)) for g in GENERATORS})


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--source", required=True, help="the repository")
    parser.add_argument("--kerbside", required=True, help="the built program")
    args = parser.parse_args()
    CASES[args.case](args)


if __name__ == "__main__":
    main()

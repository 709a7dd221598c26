#!/usr/bin/env python3
"""Holds the committed content to its sources: every scene file is in the one style, and the two writers
of that style (kerbside --format-scenes and scripts/scene_json.py) write the same bytes.

Usage: generators_test.py CASE --source REPO --kerbside EXE     (ctest runs one CASE a test)
"""
import argparse
import os
import subprocess
import sys
import tempfile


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


CASES = {"style": case_style, "writers_agree": case_writers_agree}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--source", required=True, help="the repository")
    parser.add_argument("--kerbside", required=True, help="the built program")
    args = parser.parse_args()
    CASES[args.case](args)


if __name__ == "__main__":
    main()

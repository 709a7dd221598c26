#!/usr/bin/env python3
"""Seeds for the scene target from the shipped scenes: each file whole, and each object subtree small
enough for the fuzzer's input size as a scene of its own (references that leave it are refused, which
the target wants too)."""
import json
import pathlib
import sys


def pieces(obj, limit, out):
    text = json.dumps({"objects": [obj]}, separators=(",", ":"))
    if len(text) <= limit:
        out.append(text)
        return
    for child in obj.get("children", []) if isinstance(obj, dict) else []:
        pieces(child, limit, out)


def main():
    out_dir, limit, files = pathlib.Path(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
    out_dir.mkdir(parents=True, exist_ok=True)
    count = 0
    for f in files:
        path = pathlib.Path(f)
        text = path.read_text(encoding="utf-8")
        (out_dir / path.name).write_text(text, encoding="utf-8")
        count += 1
        try:
            doc = json.loads(text)
        except ValueError:
            continue
        found = []
        for obj in doc.get("objects", []) if isinstance(doc, dict) else []:
            pieces(obj, limit, found)
        if isinstance(doc, dict) and "settings" in doc:
            found.append(json.dumps({"settings": doc["settings"], "objects": []}))
        for i, piece in enumerate(found[:60]):
            (out_dir / f"{path.stem}-{i}.json").write_text(piece, encoding="utf-8")
            count += 1
    print(f"{count} scene seeds in {out_dir}")


if __name__ == "__main__":
    main()

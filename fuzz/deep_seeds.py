#!/usr/bin/env python3
"""Deeply nested seeds for the JSON targets: every shape the loaders read (object children, a
reference list, scene settings, an unknown key, an input-script step), just inside the nesting limit,
at it, just past it, and far past it, each kept within the target's input size."""
import pathlib
import sys

LIMIT = 256  # kMaxJsonNesting in src/platform/scene/json_nesting.h


def nest(depth, opening, inner, closing):
    return opening * depth + inner + closing * depth


def shapes(target, depth):
    if target == "scene":
        yield "children", '{"objects": [' + nest(depth, '{"name": "A", "children": [', "", "]}") + "]}"
        yield "reference", ('{"objects": [{"name": "A", "components": [{"type": "Button", "fields": {"onClick": '
                            + nest(depth, "[", "", "]") + "}}]}]}")
        yield "settings", '{"settings": {"deep": ' + nest(depth, "[", "", "]") + '}, "objects": []}'
        yield "key", '{"objects": [{"name": "A", "extra": ' + nest(depth, '{"a": ', "1", "}") + "}]}"
    elif target == "template":
        yield "children", '{"name": "T", "children": [' + nest(depth, '{"name": "A", "children": [', "", "]}") + "]}"
        yield "key", '{"name": "T", "tag": ' + nest(depth, "[", "", "]") + "}"
    else:
        yield "step", '{"steps": [{"frame": 1, "key": "P", "state": "down", "x": ' + nest(depth, "[", "", "]") + "}]}"
        yield "pref", '{"steps": [{"frame": 1, "set_pref": "K", "string": ' + nest(depth, '{"a": ', "1", "}") + "}]}"


def main():
    out_dir, target, max_len = pathlib.Path(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    out_dir.mkdir(parents=True, exist_ok=True)
    count = 0
    for depth in (LIMIT - 2, LIMIT - 1, LIMIT, LIMIT + 1, 4 * LIMIT, 100000):
        for name, text in shapes(target, depth):
            if len(text) > max_len:
                continue
            (out_dir / f"deep_{name}_{depth}.json").write_text(text, encoding="utf-8")
            count += 1
    print(f"{count} deep seeds for {target}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Deeply nested seeds for the JSON targets: every shape the loaders read (object children, a
list of handler bindings, an object reference, scene settings, an unknown key, an input-script step),
nested in all just inside the limit, at it, just past it, far past it, and as deep as the target's
input size allows. A shape's repeated part may open more than one level (an object and its list of
children), so the number of repeats is worked out from the nesting wanted; each file is named by the
nesting it really has."""
import pathlib
import sys

LIMIT = 256  # kMaxJsonNesting in src/engine/scene/json_nesting.h


def nest(repeats, opening, inner, closing):
    return opening * repeats + inner + closing * repeats


def nesting(text):
    """The deepest level of lists and objects, counted the way the loaders count it."""
    depth = deepest = 0
    in_string = escaped = False
    for c in text:
        if in_string:
            if escaped:
                escaped = False
            elif c == "\\":
                escaped = True
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
        elif c in "[{":
            depth += 1
            deepest = max(deepest, depth)
        elif c in "]}" and depth > 0:
            depth -= 1
    return deepest


def shapes(target):
    """(name, text for a number of repeats) for each shape of the target."""
    if target == "scene":
        yield "children", lambda n: '{"objects": [' + nest(n, '{"name": "A", "children": [', "", "]}") + "]}"
        yield "reference", lambda n: ('{"objects": [{"name": "A", "components": [{"type": "Button", "fields": '
                                      '{"onClick": ' + nest(n, "[", "", "]") + "}}]}]}")
        yield "object_ref", lambda n: ('{"objects": [{"name": "A", "components": [{"type": "Button", "fields": '
                                       '{"targetGraphic": ' + nest(n, "[", "", "]") + "}}]}]}")
        yield "settings", lambda n: '{"settings": {"deep": ' + nest(n, "[", "", "]") + '}, "objects": []}'
        yield "key", lambda n: '{"objects": [{"name": "A", "extra": ' + nest(n, '{"a": ', "1", "}") + "}]}"
    elif target == "template":
        yield "children", lambda n: '{"name": "T", "children": [' + nest(n, '{"name": "A", "children": [', "", "]}") + "]}"
        yield "key", lambda n: '{"name": "T", "tag": ' + nest(n, "[", "", "]") + "}"
    else:
        yield "step", lambda n: '{"steps": [{"frame": 1, "key": "P", "state": "down", "x": ' + nest(n, "[", "", "]") + "}]}"
        yield "pref", lambda n: '{"steps": [{"frame": 1, "set_pref": "K", "string": ' + nest(n, '{"a": ', "1", "}") + "}]}"


def main():
    out_dir, target, max_len = pathlib.Path(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    out_dir.mkdir(parents=True, exist_ok=True)
    count = 0
    for name, make in shapes(target):
        base = nesting(make(0))
        step = nesting(make(1)) - base
        size, grows = len(make(0)), len(make(1)) - len(make(0))
        fits = (max_len - size) // grows  # the most repeats the target's input size takes
        written = set()
        for wanted in (LIMIT - 2, LIMIT - 1, LIMIT, LIMIT + 1, LIMIT + 2, 4 * LIMIT, base + fits * step):
            repeats = max(0, (wanted - base) // step)
            # Past the limit means past it: round up there, down inside it.
            if wanted > LIMIT and base + repeats * step < wanted:
                repeats += 1
            text = make(repeats)
            depth = nesting(text)
            if depth in written or len(text) > max_len:
                continue
            written.add(depth)
            (out_dir / f"deep_{name}_{depth}.json").write_text(text, encoding="utf-8")
            count += 1
    print(f"{count} deep seeds for {target}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The canonical style of scene, template and build-list files, for the generators in scripts/.

`kerbside --format-scenes` writes the very same bytes (src/engine/scene/scene_format.cpp); the generator
test holds the two to each other. The style:
- two spaces of indentation; an object's keys one a line, in the order they were given;
- a list of numbers only on one line ("position": [0, 1.5, -2]), every other list one item a line;
- empty lists and objects as [] and {};
- numbers as Python writes them: whole numbers as given, others by the shortest text that reads back
  the same (0.1, 1.0, 1e-05, 1e+16); strings in UTF-8, escaping only quote, backslash and control
  characters;
- a newline at the end.

As a program: scene_json.py [--check] FILE...  rewrites each file in the style (or, with --check, names
each one that is not in it and exits 1). A file that does not parse, repeats a key or holds a number
JSON cannot write is refused with one line and left as it is.
"""
import json
import math
import sys


class SceneJsonError(ValueError):
    pass


def _no_constant(name):
    raise SceneJsonError("%s is not JSON" % name)


def _pairs(pairs):
    seen = set()
    for key, _ in pairs:
        if key in seen:
            raise SceneJsonError("the key \"%s\" is given twice in one object" % key[:100])
        seen.add(key)
    return dict(pairs)


def loads(text):
    """Parses JSON keeping the order of keys; refuses repeated keys, NaN and Infinity."""
    return json.loads(text, object_pairs_hook=_pairs, parse_constant=_no_constant)


def load(path):
    with open(path, encoding="utf-8-sig") as f:
        return loads(f.read())


def _number(v):
    if isinstance(v, float):
        if not math.isfinite(v):
            raise SceneJsonError("the number %r cannot be written in JSON" % v)
        return repr(v)
    return str(v)


def _is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def _string(s):
    return json.dumps(s, ensure_ascii=False)


def _write(v, indent, out):
    if v is None:
        out.append("null")
    elif v is True:
        out.append("true")
    elif v is False:
        out.append("false")
    elif _is_number(v):
        out.append(_number(v))
    elif isinstance(v, str):
        out.append(_string(v))
    elif isinstance(v, list):
        if not v:
            out.append("[]")
        elif all(_is_number(x) for x in v):
            out.append("[" + ", ".join(_number(x) for x in v) + "]")
        else:
            inner = indent + "  "
            out.append("[\n")
            for i, x in enumerate(v):
                out.append(inner)
                _write(x, inner, out)
                out.append(",\n" if i + 1 < len(v) else "\n")
            out.append(indent + "]")
    elif isinstance(v, dict):
        if not v:
            out.append("{}")
            return
        inner = indent + "  "
        out.append("{\n")
        items = list(v.items())
        for i, (k, x) in enumerate(items):
            if not isinstance(k, str):
                raise SceneJsonError("an object key must be a string, not %r" % (k,))
            out.append(inner + _string(k) + ": ")
            _write(x, inner, out)
            out.append(",\n" if i + 1 < len(items) else "\n")
        out.append(indent + "}")
    else:
        raise SceneJsonError("%s is not a JSON value" % type(v).__name__)


def dumps(value):
    """The canonical text of a value, with its final newline."""
    out = []
    _write(value, "", out)
    out.append("\n")
    return "".join(out)


def write(path, value):
    """Writes a value in the canonical style (UTF-8, newlines as \\n on every system)."""
    text = dumps(value)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main(argv):
    check = "--check" in argv
    files = [a for a in argv if a != "--check"]
    if not files:
        print("usage: scene_json.py [--check] FILE...", file=sys.stderr)
        return 2
    failed = False
    for path in files:
        try:
            with open(path, "rb") as f:
                raw = f.read()
            text = dumps(loads(raw.decode("utf-8-sig")))
        except (OSError, UnicodeError, ValueError, RecursionError) as e:  # json's errors are ValueErrors
            print("%s: %s" % (path, str(e).splitlines()[0] if str(e) else type(e).__name__), file=sys.stderr)
            failed = True
            continue
        if raw == text.encode("utf-8"):
            continue
        if check:
            print("%s: not in the scene style (kerbside --format-scenes rewrites it)" % path)
            failed = True
        else:
            with open(path, "wb") as f:
                f.write(text.encode("utf-8"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

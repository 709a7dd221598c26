#!/usr/bin/env python3
"""Draws the driving HUD's own pictures: the bay icon of the minimap and the unearned star.

Built on gen_textures.py's canvas and distance functions, at 128 px so they stay sharp on a 1080-line
screen. Run from anywhere: python3 scripts/gen_hud_textures.py [--out DIR]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_textures as g  # noqa: E402


def bay_icon():
    """A parking sign: a white-rimmed blue rounded square with a bold white P."""
    s = 128
    c = g.Canvas(s, s, (0.23, 0.53, 1.0))
    outer = g.sd_round_rect(64, 64, 60, 60, 22)
    c.fill(outer, (1.0, 1.0, 1.0), soft=1.6)
    c.fill(g.sd_grow(outer, -7.0), (0.23, 0.53, 1.0), soft=1.4)  # #3a86ff
    stem = g.sd_round_rect(50, 64, 9, 34, 3)
    bowl = g.sd_subtract(g.sd_round_rect(64, 50, 23, 20, 20), g.sd_round_rect(63, 50, 9, 7, 7))
    bowl = g.sd_subtract(bowl, g.sd_round_rect(38, 50, 12, 30, 0))
    c.fill(g.sd_union(stem, bowl), (1.0, 1.0, 1.0), soft=1.4)
    return c


def star_empty():
    """The star not earned: a dim slate star with a lighter rim, drawn untinted."""
    s = 128
    c = g.Canvas(s, s, (0.23, 0.31, 0.42))
    shape = g.sd_polygon(g.star_points(64, 68, 60, 25))
    c.fill(g.sd_grow(shape, 2.5), (0.36, 0.40, 0.49), soft=1.6)  # #5c677d rim
    c.fill(shape, (0.23, 0.31, 0.42), soft=1.4)  # #3a506b
    return c


TEXTURES = {"bay_icon": bay_icon, "star_empty": star_empty}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "textures"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in TEXTURES.items():
        make().save(os.path.join(args.out, name + ".png"))
        print("wrote", name + ".png")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the browser build's app icons (web/icons/): a gold parking sign with its "P" on the game's navy,
on a kerb of white and red, at 192 and 512 pixels, and a full-bleed 512 one for launchers that cut
their own shape (the web app manifest's "maskable" icon).

Only the standard library and gen_textures.py's canvas are used, so each run writes the same bytes.
Run from anywhere: python3 scripts/gen_icons.py [--out DIR]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_textures import Canvas, sd_round_rect, sd_segment, sd_ring, sd_subtract, sd_union  # noqa: E402


def rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


NAVY = rgb("#0b132b")
RAISED = rgb("#3a506b")
GOLD = rgb("#ffb703")
WHITE = rgb("#ffffff")
DANGER = rgb("#e63946")


def icon(size, full_bleed):
    """The icon at `size` pixels. `full_bleed`: the navy fills the square and the artwork keeps to the
    middle 70%, the zone every launcher's mask leaves whole; otherwise a rounded navy tile."""
    c = Canvas(size, size, NAVY)
    s = size / 512.0
    if full_bleed:
        c.fill(lambda x, y: -1.0, NAVY)
        k = 0.72
    else:
        c.fill(sd_round_rect(256 * s, 256 * s, 250 * s, 250 * s, 96 * s), NAVY, soft=1.2)
        k = 0.92
    # Artwork coordinates are for a 512 tile, scaled about the centre by k.
    def at(v):
        return (256 + (v - 256) * k) * s

    def px(v):
        return v * k * s

    # The kerb: alternating white and red blocks along the bottom.
    kerb_top, kerb_bottom = at(372), at(420)
    blocks = []
    for i in range(6):
        x0 = 76 + i * 60
        blocks.append((sd_round_rect(at(x0 + 28), (kerb_top + kerb_bottom) / 2, px(26), (kerb_bottom - kerb_top) / 2,
                                     px(8)), WHITE if i % 2 == 0 else DANGER))
    for shape, colour in blocks:
        c.fill(shape, colour, soft=1.2)
    # The sign's post, then the sign: a gold rounded square with a navy "P".
    c.fill(sd_round_rect(at(256), at(330), px(14), px(44), px(6)), RAISED, soft=1.2)
    sign = sd_round_rect(at(256), at(196), px(150), px(150), px(36))
    c.fill(sign, GOLD, soft=1.2)
    stem = sd_segment(at(206), at(116), at(206), at(284), px(26))
    bowl = sd_subtract(sd_ring(at(254), at(168), px(52), px(26)),
                       lambda x, y: x - at(254))  # only the right half of the ring
    bar_top = sd_segment(at(206), at(116), at(254), at(116), px(26))
    bar_mid = sd_segment(at(206), at(220), at(254), at(220), px(26))
    c.fill(sd_union(stem, bowl, bar_top, bar_mid), NAVY, soft=1.2)
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "web", "icons"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, size, full in (("icon-192.png", 192, False), ("icon-512.png", 512, False),
                             ("icon-maskable-512.png", 512, True)):
        icon(size, full).save(os.path.join(args.out, name))
        print("wrote", name)


if __name__ == "__main__":
    main()

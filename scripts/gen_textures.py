#!/usr/bin/env python3
"""Draws every small texture the game ships: UI pieces, icons and the tileable ground surfaces.

Only the standard library is used (PNG written with zlib and struct), and the noise comes from seeded
generators, so each run writes the same bytes. Run from anywhere: python3 scripts/gen_textures.py [--out DIR]
"""

import argparse
import math
import os
import random
import struct
import zlib


# ---------------------------------------------------------------------------------------------------
# PNG output and a small float RGBA canvas.
# ---------------------------------------------------------------------------------------------------

def write_png(path, width, height, rgba_bytes):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    stride = width * 4
    raw = b"".join(b"\x00" + rgba_bytes[y * stride:(y + 1) * stride] for y in range(height))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


class Canvas:
    """Straight-alpha float pixels. `matte` is the colour of fully transparent pixels: keeping it close to
    the artwork's own colour stops dark fringes when the GPU filters across the edge."""

    def __init__(self, width, height, matte=(1.0, 1.0, 1.0)):
        self.w, self.h = width, height
        self.rgb = [list(matte) for _ in range(width * height)]
        self.a = [0.0] * (width * height)

    def blend(self, x, y, color, alpha):
        if alpha <= 0.0:
            return
        i = y * self.w + x
        da = self.a[i]
        out = alpha + da * (1.0 - alpha)
        if out <= 0.0:
            return
        d = self.rgb[i]
        k = da * (1.0 - alpha)
        self.rgb[i] = [(c * alpha + dc * k) / out for c, dc in zip(color, d)]
        self.a[i] = out

    def fill(self, sdf, color, soft=1.0, alpha=1.0, bounds=None):
        """Covers where sdf < 0, anti-aliased over `soft` pixels. `color` is an RGB tuple or a function
        (x, y) -> RGB."""
        x0, y0, x1, y1 = bounds or (0, 0, self.w, self.h)
        const = not callable(color)
        for y in range(max(0, y0), min(self.h, y1)):
            py = y + 0.5
            for x in range(max(0, x0), min(self.w, x1)):
                px = x + 0.5
                d = sdf(px, py)
                cov = clamp01(0.5 - d / soft)
                if cov > 0.0:
                    self.blend(x, y, color if const else color(px, py), cov * alpha)

    def to_bytes(self):
        out = bytearray()
        for rgb, a in zip(self.rgb, self.a):
            out += bytes(int(round(clamp01(c) * 255)) for c in rgb)
            out.append(int(round(clamp01(a) * 255)))
        return bytes(out)

    def save(self, path):
        write_png(path, self.w, self.h, self.to_bytes())


# Signed distance functions (negative inside), in pixels.
def sd_circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def sd_round_rect(cx, cy, hw, hh, r):
    def f(x, y):
        qx = abs(x - cx) - (hw - r)
        qy = abs(y - cy) - (hh - r)
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r

    return f


def sd_segment(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy

    def f(x, y):
        t = clamp01(((x - ax) * dx + (y - ay) * dy) / ll) if ll else 0.0
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - r

    return f


def sd_polygon(points):
    n = len(points)

    def f(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            dx, dy = bx - ax, by - ay
            t = clamp01(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy))
            best = min(best, math.hypot(x - ax - dx * t, y - ay - dy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / (by - ay):
                inside = not inside
        return -best if inside else best

    return f


def sd_union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def sd_subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def sd_grow(f, by):
    return lambda x, y: f(x, y) - by


def sd_ring(cx, cy, r, half_width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half_width


def sd_rotated(f, cx, cy, angle):
    c, s = math.cos(angle), math.sin(angle)
    return lambda x, y: f(cx + (x - cx) * c + (y - cy) * s, cy - (x - cx) * s + (y - cy) * c)


def star_points(cx, cy, outer, inner, tips=5, rotation=-math.pi / 2):
    pts = []
    for k in range(tips * 2):
        r = outer if k % 2 == 0 else inner
        a = rotation + k * math.pi / tips
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def vertical(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, clamp01((y - y0) / (y1 - y0)))


def drop_shadow(canvas, sdf, dx, dy, blur, alpha):
    canvas.fill(lambda x, y: sdf(x - dx, y - dy), (0.0, 0.0, 0.0), soft=blur, alpha=alpha)


# ---------------------------------------------------------------------------------------------------
# Tileable noise: lattice values repeat every `period` cells, so the whole image wraps seamlessly.
# ---------------------------------------------------------------------------------------------------

class TileNoise:
    def __init__(self, size, periods, seed):
        rng = random.Random(seed)
        self.size = size
        self.layers = [(p, [[rng.random() for _ in range(p)] for _ in range(p)]) for p in periods]

    def value(self, x, y):
        total = 0.0
        amp = 1.0
        norm = 0.0
        for period, grid in self.layers:
            fx = x * period / self.size
            fy = y * period / self.size
            ix, iy = int(math.floor(fx)), int(math.floor(fy))
            tx, ty = fx - ix, fy - iy
            tx = tx * tx * (3 - 2 * tx)
            ty = ty * ty * (3 - 2 * ty)
            x0, x1 = ix % period, (ix + 1) % period
            y0, y1 = iy % period, (iy + 1) % period
            top = grid[y0][x0] + (grid[y0][x1] - grid[y0][x0]) * tx
            bot = grid[y1][x0] + (grid[y1][x1] - grid[y1][x0]) * tx
            total += amp * (top + (bot - top) * ty)
            norm += amp
            amp *= 0.55
        return total / norm


def splat_wrapped(canvas, cx, cy, radius, color, alpha):
    """A small anti-aliased dot that wraps round the edges, for speckles on tileable surfaces."""
    w, h = canvas.w, canvas.h
    r = int(math.ceil(radius + 1))
    for yy in range(int(cy) - r, int(cy) + r + 1):
        for xx in range(int(cx) - r, int(cx) + r + 1):
            d = math.hypot(xx + 0.5 - cx, yy + 0.5 - cy) - radius
            cov = clamp01(0.5 - d)
            if cov > 0:
                canvas.blend(xx % w, yy % h, color, cov * alpha)


# ---------------------------------------------------------------------------------------------------
# The textures.
# ---------------------------------------------------------------------------------------------------

def toggle(on):
    c = Canvas(128, 64, (0.3, 0.78, 0.42) if on else (0.62, 0.64, 0.68))
    track = sd_round_rect(64, 32, 60, 27, 27)
    top, bottom = ((0.36, 0.84, 0.47), (0.22, 0.66, 0.33)) if on else ((0.70, 0.72, 0.76), (0.55, 0.57, 0.61))
    c.fill(track, vertical(top, bottom, 5, 59), soft=1.2)
    # Inner shadow along the top edge: the track reads as a groove the knob slides in.
    c.fill(sd_subtract(track, sd_round_rect(64, 35, 60, 27, 27)), (0.0, 0.0, 0.0), soft=3.0, alpha=0.18)
    if on:
        c.fill(sd_round_rect(38, 32, 2.2, 9, 2.2), (1.0, 1.0, 1.0), alpha=0.9)
    else:
        c.fill(sd_ring(90, 32, 7.5, 2.0), (1.0, 1.0, 1.0), alpha=0.85)
    kx = 96 if on else 32
    knob = sd_circle(kx, 32, 23)
    drop_shadow(c, knob, 0, 2.0, 4.0, 0.35)
    c.fill(knob, vertical((1.0, 1.0, 1.0), (0.9, 0.91, 0.93), 9, 55), soft=1.2)
    return c


def lock():
    c = Canvas(64, 64, (0.9, 0.7, 0.25))
    shackle_outer = sd_union(
        lambda x, y: (abs(math.hypot(x - 32, y - 24) - 12) - 3.6) if y <= 24 else
        min(math.hypot(x - 20, y - 24), math.hypot(x - 44, y - 24)) - 3.6,
        sd_segment(20, 24, 20, 34, 3.6), sd_segment(44, 24, 44, 34, 3.6))
    body = sd_round_rect(32, 42, 19, 15, 4.5)
    outline = (0.22, 0.15, 0.05)
    c.fill(sd_grow(sd_union(shackle_outer, body), 1.6), outline, alpha=0.9)
    c.fill(shackle_outer, vertical((0.9, 0.91, 0.94), (0.58, 0.6, 0.64), 8, 34))
    c.fill(body, vertical((1.0, 0.82, 0.32), (0.82, 0.55, 0.12), 27, 57))
    # A soft highlight across the top of the body, like polished brass.
    c.fill(sd_round_rect(32, 31.5, 16, 2.2, 2.2), (1.0, 0.95, 0.75), soft=1.5, alpha=0.6)
    keyhole = sd_union(sd_circle(32, 39.5, 3.8), sd_polygon([(30.2, 41), (33.8, 41), (35, 49), (29, 49)]))
    c.fill(keyhole, (0.28, 0.18, 0.06))
    return c


def tarmac():
    size = 256
    rng = random.Random(101)
    c = Canvas(size, size, (0.3, 0.3, 0.31))
    coarse = TileNoise(size, (4, 8, 16, 32, 64), 5)
    fine = TileNoise(size, (128,), 6)
    for y in range(size):
        for x in range(size):
            v = 0.27 + 0.07 * (coarse.value(x, y) - 0.5) + 0.05 * (fine.value(x, y) - 0.5)
            v += rng.uniform(-0.025, 0.025)
            c.rgb[y * size + x] = [v * 0.98, v * 0.99, v * 1.03]
            c.a[y * size + x] = 1.0
    # Aggregate: pale stones and dark pits scattered through the binder.
    for _ in range(1400):
        g = rng.uniform(0.38, 0.56)
        splat_wrapped(c, rng.uniform(0, size), rng.uniform(0, size), rng.uniform(0.4, 1.3),
                      (g, g * 0.99, g * 0.97), rng.uniform(0.4, 0.9))
    for _ in range(900):
        g = rng.uniform(0.1, 0.17)
        splat_wrapped(c, rng.uniform(0, size), rng.uniform(0, size), rng.uniform(0.4, 1.1), (g, g, g * 1.05),
                      rng.uniform(0.5, 0.9))
    return c


def grass():
    size = 256
    rng = random.Random(202)
    c = Canvas(size, size, (0.2, 0.45, 0.14))
    patches = TileNoise(size, (4, 8, 16, 32), 7)
    fine = TileNoise(size, (64, 128), 8)
    dark, light = (0.13, 0.33, 0.08), (0.32, 0.58, 0.17)
    for y in range(size):
        for x in range(size):
            t = clamp01(0.5 + 1.4 * (patches.value(x, y) - 0.5) + 0.6 * (fine.value(x, y) - 0.5))
            col = mix(dark, light, t)
            j = rng.uniform(-0.02, 0.02)
            c.rgb[y * size + x] = [col[0] + j, col[1] + j, col[2] + j * 0.5]
            c.a[y * size + x] = 1.0
    # Blades: short, nearly upright strokes in lighter and darker greens, a few dry ones.
    for _ in range(7000):
        x, y = rng.uniform(0, size), rng.uniform(0, size)
        angle = rng.uniform(-0.5, 0.5)
        length = rng.uniform(3.0, 8.0)
        roll = rng.random()
        if roll < 0.06:
            col = (0.55, 0.58, 0.25)
        elif roll < 0.5:
            col = mix(dark, (0.08, 0.22, 0.05), rng.random())
        else:
            col = mix(light, (0.45, 0.72, 0.25), rng.random())
        steps = int(length * 2)
        for k in range(steps):
            px = x + math.sin(angle) * k * 0.5
            py = y - math.cos(angle) * k * 0.5
            c.blend(int(px) % size, int(py) % size, col, 0.55 * (1.0 - k / steps * 0.6))
    return c


def road_lines():
    w, h = 64, 256
    c = Canvas(w, h)
    wear = TileNoise(h, (16, 64), 9)
    # Two dashes spaced so that the texture repeats along the road: dash 80 px, gap 48 px.
    for cy in (64, 192):
        dash = sd_round_rect(32, cy, 5.5, 40, 1.5)
        c.fill(dash, (1.0, 1.0, 1.0), soft=1.2)
    for i in range(w * h):
        x, y = i % w, i // w
        c.a[i] *= 0.82 + 0.18 * wear.value(x * 4 % h, y)
    return c


def parking_bay():
    w, h = 128, 256
    c = Canvas(w, h)
    wear = TileNoise(h, (16, 64), 10)
    # Two side lines and the back line; the entrance (bottom) stays open.
    lines = sd_union(sd_round_rect(10, 128, 4.5, 124, 1.5), sd_round_rect(118, 128, 4.5, 124, 1.5),
                     sd_round_rect(64, 10, 58, 4.5, 1.5))
    c.fill(lines, (1.0, 1.0, 1.0), soft=1.2)
    for i in range(w * h):
        x, y = i % w, i // w
        c.a[i] *= 0.82 + 0.18 * wear.value((x * 2) % h, y)
    return c


def bay_outline():
    """The target bay: a bright closed outline with corner ticks, drawn white so the material tints it.
    A thin dark rim keeps it readable on pale tarmac."""
    w, h = 128, 256
    c = Canvas(w, h)
    ring = sd_subtract(sd_round_rect(64, 128, 61, 125, 6), sd_round_rect(64, 128, 45, 109, 2))
    c.fill(sd_grow(ring, 2.0), (0.05, 0.07, 0.12), soft=1.5, alpha=0.55)
    c.fill(ring, (1.0, 1.0, 1.0), soft=1.2)
    # A chevron at the head end, pointing in: which way the bay faces shows from afar.
    chevron = sd_union(sd_segment(40, 58, 64, 34, 5), sd_segment(88, 58, 64, 34, 5))
    c.fill(chevron, (1.0, 1.0, 1.0), soft=1.2)
    return c


def button():
    c = Canvas(64, 64)
    shape = sd_round_rect(32, 32, 30, 30, 14)
    # White so that it can be tinted; the darker lip sits inside the bottom slice, so 9-slicing keeps it.
    c.fill(shape, lambda x, y: (1.0, 1.0, 1.0) if y < 53 else mix((1.0, 1.0, 1.0), (0.84, 0.84, 0.86),
                                                                    clamp01((y - 53) / 5)), soft=2.0)
    return c


def panel():
    c = Canvas(64, 64)
    outer = sd_round_rect(32, 32, 30, 30, 12)
    c.fill(outer, (0.8, 0.81, 0.84), soft=1.6)
    c.fill(sd_grow(outer, -2.0), (1.0, 1.0, 1.0), soft=1.2)
    return c


def coin():
    c = Canvas(64, 64, (0.95, 0.75, 0.2))
    rim = sd_circle(32, 32, 29)
    c.fill(rim, (0.66, 0.44, 0.07), soft=1.2)

    def face(x, y):
        t = clamp01(math.hypot(x - 24, y - 22) / 36)
        return mix((1.0, 0.9, 0.45), (0.86, 0.6, 0.1), t)

    c.fill(sd_circle(32, 32, 26), face)
    c.fill(sd_ring(32, 32, 20.5, 0.9), (0.72, 0.5, 0.1), alpha=0.8)
    star = sd_polygon(star_points(32, 33, 13, 5.6))
    c.fill(sd_grow(star, 1.3), (0.66, 0.44, 0.07))
    c.fill(star, vertical((1.0, 0.95, 0.62), (0.98, 0.78, 0.25), 20, 45))
    c.fill(sd_rotated(sd_round_rect(21, 17, 7, 3, 3), 21, 17, -0.7), (1.0, 1.0, 1.0), soft=2.0, alpha=0.45)
    return c


def cash():
    c = Canvas(64, 64, (0.35, 0.65, 0.35))
    paper, border, ink = (0.55, 0.82, 0.5), (0.17, 0.42, 0.2), (0.2, 0.48, 0.24)
    for angle, cx, cy in ((-0.22, 31, 30), (0.12, 33, 35)):
        note = sd_rotated(sd_round_rect(cx, cy, 27, 15, 2.5), cx, cy, angle)
        drop_shadow(c, note, 0.8, 1.5, 2.0, 0.3)
        c.fill(note, border, soft=1.2)
        c.fill(sd_grow(note, -2.0), paper)
        c.fill(sd_rotated(sd_subtract(sd_round_rect(cx, cy, 23, 11.5, 1.5), sd_round_rect(cx, cy, 22, 10.5, 1)),
                          cx, cy, angle), ink, alpha=0.7)
        c.fill(sd_circle(cx, cy, 8.5), (0.7, 0.9, 0.64))
        c.fill(sd_ring(cx, cy, 8.5, 0.9), ink)
    # The front note's emblem: a bold "$" built from two arcs and a stroke.
    cx, cy = 33, 35
    s_upper = lambda x, y: (abs(math.hypot(x - cx, y - (cy - 2.6)) - 2.9) - 1.2) if (x < cx + 1 or y < cy - 2.6) else 9
    s_lower = lambda x, y: (abs(math.hypot(x - cx, y - (cy + 2.6)) - 2.9) - 1.2) if (x > cx - 1 or y > cy + 2.6) else 9
    c.fill(sd_rotated(sd_union(s_upper, s_lower, sd_segment(cx, cy - 7.5, cx, cy + 7.5, 0.8)), cx, cy, 0.12), ink)
    for dx, dy in ((-21, -9), (21, 9)):
        c.fill(sd_circle(cx + dx, cy + dy, 2.2), ink, alpha=0.8)
    return c


def star():
    c = Canvas(64, 64, (1.0, 0.8, 0.2))
    shape = sd_polygon(star_points(32, 34, 30, 12.5))
    c.fill(sd_grow(shape, 1.5), (0.6, 0.36, 0.02), soft=1.4)
    c.fill(shape, vertical((1.0, 0.93, 0.45), (0.98, 0.64, 0.08), 4, 60))
    # Bevel: the upper facets catch the light.
    c.fill(sd_polygon(star_points(32, 34, 14, 6)), (1.0, 0.98, 0.75), soft=3.0, alpha=0.6)
    return c


def arrow():
    c = Canvas(64, 64, (1.0, 0.85, 0.15))
    pts = [(32, 4), (60, 33), (43, 33), (43, 60), (21, 60), (21, 33), (4, 33)]
    shape = sd_grow(sd_polygon([(32, 7.5), (55.5, 31.5), (40.5, 31.5), (40.5, 57.5), (23.5, 57.5), (23.5, 31.5),
                                (8.5, 31.5)]), 2.5)
    c.fill(sd_grow(sd_polygon(pts), 0.8), (0.35, 0.2, 0.0), soft=1.4, alpha=0.9)
    c.fill(shape, vertical((1.0, 0.92, 0.35), (1.0, 0.62, 0.05), 6, 58))
    c.fill(sd_polygon([(32, 12), (48, 28), (32, 24), (16, 28)]), (1.0, 1.0, 0.85), soft=2.0, alpha=0.5)
    return c


def wheel():
    size = 128
    c = Canvas(size, size, (0.2, 0.2, 0.22))
    cx = cy = 64.0
    rim = sd_ring(cx, cy, 54, 7.5)
    spokes = sd_union(sd_segment(cx, cy, cx - 50, cy + 4, 6.5), sd_segment(cx, cy, cx + 50, cy + 4, 6.5),
                      sd_segment(cx, cy, cx, cy + 50, 7.0))
    hub = sd_circle(cx, cy + 2, 17)
    frame = sd_union(rim, spokes, hub)
    drop_shadow(c, frame, 0, 2.5, 3.0, 0.35)
    c.fill(sd_grow(frame, 1.2), (0.06, 0.06, 0.07), soft=1.2)

    def leather(x, y):
        # Lit from above: the top of the rim is lighter than the bottom.
        t = clamp01((y - 10) / 108)
        return mix((0.36, 0.36, 0.39), (0.14, 0.14, 0.16), t)

    c.fill(frame, leather)
    # Grip bumps and a highlight band on the rim.
    for k in range(28):
        a = k * 2 * math.pi / 28
        c.fill(sd_circle(cx + 54 * math.cos(a), cy + 54 * math.sin(a), 1.4), (0.1, 0.1, 0.11), alpha=0.6,
               bounds=(int(cx + 54 * math.cos(a)) - 3, int(cy + 54 * math.sin(a)) - 3,
                       int(cx + 54 * math.cos(a)) + 4, int(cy + 54 * math.sin(a)) + 4))
    c.fill(lambda x, y: sd_ring(cx, cy, 57, 1.6)(x, y) if y < cy - 8 else 9.0, (1.0, 1.0, 1.0), soft=1.5,
           alpha=0.35)
    c.fill(sd_circle(cx, cy + 2, 9), vertical((0.85, 0.86, 0.9), (0.5, 0.52, 0.56), 54, 74))
    c.fill(sd_ring(cx, cy + 2, 9, 0.8), (0.25, 0.25, 0.28))
    return c


def pedal():
    w, h = 64, 96
    c = Canvas(w, h, (0.5, 0.51, 0.54))
    plate = sd_round_rect(32, 48, 27, 44, 9)
    drop_shadow(c, plate, 0, 2.0, 3.0, 0.35)
    c.fill(sd_grow(plate, 1.2), (0.12, 0.12, 0.14), soft=1.2)
    c.fill(plate, vertical((0.72, 0.73, 0.77), (0.42, 0.43, 0.47), 4, 92))
    # Rubber grip ribs.
    for k in range(6):
        y = 18 + k * 12
        c.fill(sd_round_rect(32, y, 19, 2.6, 2.6), (0.16, 0.16, 0.18))
        c.fill(sd_round_rect(32, y - 1.2, 18, 0.8, 0.8), (0.32, 0.32, 0.35), soft=1.2, alpha=0.8)
    c.fill(sd_round_rect(32, 7.5, 20, 1.5, 1.5), (1.0, 1.0, 1.0), soft=2.0, alpha=0.35)
    return c


def circle():
    c = Canvas(64, 64)
    for y in range(64):
        for x in range(64):
            r = math.hypot(x + 0.5 - 32, y + 0.5 - 32) / 32.0
            # Smooth all the way to zero at the edge, so additive particles never show a rim.
            a = (1.0 - r * r) ** 2 if r < 1.0 else 0.0
            c.a[y * 64 + x] = a
    return c


TEXTURES = {"toggle_on": lambda: toggle(True), "toggle_off": lambda: toggle(False), "lock": lock,
            "tarmac": tarmac, "grass": grass, "road_lines": road_lines, "parking_bay": parking_bay,
            "button": button, "panel": panel, "coin": coin, "cash": cash, "star": star, "arrow": arrow,
            "wheel": wheel, "pedal": pedal, "circle": circle,
            "bay_outline": bay_outline}


# ---------------------------------------------------------------------------------------------------
# The UI kit: drawn at twice the reference size (two texture pixels to a canvas unit at 720 px of
# height) and sliced nine ways, so corners stay round and edges crisp at any size up to 2400x1080.
# Each writes NAME.json beside its picture with the slicing.
# ---------------------------------------------------------------------------------------------------

UI_SCALE = 2          # texture pixels per canvas unit
UI_RADIUS = 16 * UI_SCALE  # the style's corner radius
UI_BORDER = 20 * UI_SCALE  # slice width: the radius and the anti-aliased margin


def hex_rgb(h):
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def ui_button():
    """White so that scenes tint it; a slightly darker lip along the bottom lies inside the bottom slice."""
    size = 128
    c = Canvas(size, size)
    shape = sd_round_rect(64, 64, 62, 62, UI_RADIUS)
    lip = size - 14
    c.fill(shape, lambda x, y: (1.0, 1.0, 1.0) if y < lip else mix((1.0, 1.0, 1.0), (0.82, 0.83, 0.86),
                                                                    clamp01((y - lip) / 8)), soft=1.5)
    return c, [UI_BORDER] * 4


def ui_panel():
    """A tintable rounded sheet with a faint edge ring, for panels and cards tinted by the scene."""
    c = Canvas(128, 128)
    outer = sd_round_rect(64, 64, 62, 62, UI_RADIUS)
    c.fill(outer, (0.86, 0.87, 0.9), soft=1.5)
    c.fill(sd_grow(outer, -3.0), (1.0, 1.0, 1.0), soft=1.2)
    return c, [UI_BORDER] * 4


def ui_card():
    """The style's card in its own colours (draw it untinted): card navy with the raised-tone border."""
    c = Canvas(128, 128, hex_rgb("#1c2541"))
    outer = sd_round_rect(64, 64, 62, 62, UI_RADIUS)
    c.fill(outer, hex_rgb("#3a506b"), soft=1.5)
    c.fill(sd_grow(outer, -2.0 * UI_SCALE), hex_rgb("#1c2541"), soft=1.2)
    return c, [UI_BORDER] * 4


def ui_badge():
    """A white pill for small marks (OWNED, SELECTED, a level's state); ends stay round at any width."""
    c = Canvas(128, 64)
    c.fill(sd_round_rect(64, 32, 62, 30, 30), (1.0, 1.0, 1.0), soft=1.5)
    return c, [32, 32, 32, 32]


def ui_star():
    """The best-result star at the kit's size."""
    c = Canvas(128, 128, (1.0, 0.8, 0.2))
    shape = sd_polygon(star_points(64, 68, 60, 25))
    c.fill(sd_grow(shape, 3.0), (0.6, 0.36, 0.02), soft=1.6)
    c.fill(shape, vertical((1.0, 0.93, 0.45), (0.98, 0.64, 0.08), 8, 120))
    c.fill(sd_polygon(star_points(64, 68, 28, 12)), (1.0, 0.98, 0.75), soft=5.0, alpha=0.6)
    return c, None


def ui_icon_back():
    """A left chevron for back buttons, white for tinting."""
    c = Canvas(96, 96)
    chevron = sd_union(sd_segment(58, 20, 32, 48, 7), sd_segment(32, 48, 58, 76, 7))
    c.fill(chevron, (1.0, 1.0, 1.0), soft=1.5)
    return c, None


UI_KIT = {"button": ui_button, "panel": ui_panel, "card": ui_card, "badge": ui_badge, "star": ui_star,
          "icon_back": ui_icon_back}


def save_ui(name, out_dir):
    canvas, border = UI_KIT[name]()
    canvas.save(os.path.join(out_dir, name + ".png"))
    settings = os.path.join(out_dir, name + ".json")
    if border:
        with open(settings, "w") as f:
            f.write('{"border": [%d, %d, %d, %d], "pixelsPerUnit": %d}\n' % (*border, UI_SCALE))
    elif os.path.exists(settings):
        os.remove(settings)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "textures"))
    parser.add_argument("only", nargs="*", help="names to generate (default: all)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in TEXTURES.items():
        if name in UI_KIT:
            continue  # the UI kit's version of it wins
        if not args.only or name in args.only:
            make().save(os.path.join(args.out, name + ".png"))
            print("wrote", name + ".png")
    for name in UI_KIT:
        if not args.only or name in args.only:
            save_ui(name, args.out)
            print("wrote", name + ".png")


if __name__ == "__main__":
    main()

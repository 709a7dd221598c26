#!/usr/bin/env python3
"""Writes the driving levels whole: assets/scenes/parts/GameplayLevels.json, the scene part that
assets/scenes/Gameplay.json includes under its Levels object, and the route each level is driven along
(tests/data/drives/routes.json), from which tests/support/autodrive.cpp records the drive that proves the
level can be completed; and each level setting's scenery (street, car park or yard: its ground and the
props round its levels' lots) into assets/scenes/parts/GameplaySettings.json, which Gameplay.json
includes under World. Gameplay.json itself is written by hand; nothing here touches it.

Each level is data (a `Level`: its kind, spawn, bay, obstacles, countdown and route legs), made by the
level kinds below and listed in build_levels(). Its scene object is put together by one small function
per part (LEVEL_PARTS), so a new part is a new function, not an edit of the others.

Every level is a closed lot: kerbs ("probe") all round it, so a car leaving the course fails the run.
The bay of each level is marked by a bright outline and a beacon; its finish trigger sits at the bay's
head end, so the car touches it only once it is inside the lines.

Usage: scripts/gen_levels.py [--out ROOT]   (ROOT holds assets/ and tests/; default: this repository)
"""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_json  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PART = os.path.join("assets", "scenes", "parts", "GameplayLevels.json")
# The settings' scenery, which the scene includes under World.
SETTINGS_PART = os.path.join("assets", "scenes", "parts", "GameplaySettings.json")
ROUTES = os.path.join("tests", "data", "drives", "routes.json")

BAY_W, BAY_L = 2.7, 5.2       # the lines of an ordinary bay
CAR_HALF_W = 0.81              # the compact's body
TURN_R = 6.5                   # corners of a route are arcs of this radius


def rnd(v):
    return round(v, 3)


def rotate(yaw, x, z):
    """A point in a frame turned `yaw` degrees about y (clockwise seen from above, +z forward)."""
    a = math.radians(yaw)
    return (x * math.cos(a) + z * math.sin(a), -x * math.sin(a) + z * math.cos(a))


def local_to_world(origin, yaw, x, z):
    dx, dz = rotate(yaw, x, z)
    return (origin[0] + dx, origin[1] + dz)


def heading_of(ax, az, bx, bz):
    return math.degrees(math.atan2(bx - ax, bz - az))


class Level:
    """One level as data. The level kinds below fill it in; the part functions turn it into objects."""

    def __init__(self, index, kind):
        self.index = index
        self.kind = kind
        self.name = "Level%02d" % (index + 1)
        self.spawn = None     # ((x, z), yaw)
        self.bay = None       # {"centre", "yaw" (of its head end), "length", "width", "reverse"}
        self.obstacles = []   # (template, name, (x, z), yaw, scale or None)
        self.countdown = None  # None, time1(...) or time_manager(...)
        self.legs = []        # {"reverse": bool, "speed": m/s, "points": [[x, z], ...]}
        self.extent = []      # points the lot must hold

    def put(self, template, pos, yaw=0.0, scale=None, prefix=None):
        name = "%s%d" % (prefix or template.replace("Gameplay", ""), len(self.obstacles))
        self.obstacles.append((template, name, pos, yaw, scale))
        self.extent.append(pos)

    # The bay: centre, the car's heading when parked and whether it is reversed in.
    def set_bay(self, centre, car_yaw, reverse=False, length=BAY_L, width=BAY_W, neighbours=0,
                mouth_cones=True):
        head_yaw = car_yaw + (180 if reverse else 0)  # local +z points at the head end
        self.bay = {"centre": centre, "yaw": head_yaw, "length": length, "width": width, "reverse": reverse}
        half_l = length / 2
        # A wheel stop behind the head line and cones at the mouth corners: a sloppy line touches one.
        self.put("GameplayKerb", local_to_world(centre, head_yaw, 0, half_l + 0.45), head_yaw, [width, 1, 1])
        if mouth_cones:
            for side in (-1, 1):
                self.put("GameplayCone", local_to_world(centre, head_yaw, side * (width / 2 + 0.45), -half_l - 0.2))
        for k in range(1, neighbours + 1):
            for side in (-1, 1):
                c = local_to_world(centre, head_yaw, side * k * (width + 0.3), 0)
                self.put("GameplayBayPaint", c, head_yaw)
                self.put(("GameplayParkedGrey", "GameplayParkedWhite", "GameplayParkedTeal")[(k + side + self.index) % 3],
                         local_to_world(centre, head_yaw, side * k * (width + 0.3), 0.2), head_yaw)
        for x in (-width / 2 - 1, width / 2 + 1):
            for z in (-half_l - 1, half_l + 1):
                self.extent.append(local_to_world(centre, head_yaw, x, z))

    def bay_entry_points(self, approach):
        """Points from `approach` metres before the bay's mouth to past its head, along its axis."""
        b = self.bay
        yaw = b["yaw"]
        half_l = b["length"] / 2
        return [local_to_world(b["centre"], yaw, 0, z) for z in frange(-half_l - approach, half_l + 1.0, 0.5)]

    def leg(self, points, reverse=False, speed=4.0, overrun=0.0):
        """A leg of the route; `overrun` keeps that much lot beyond its end, for a driver who stops late."""
        dense = densify(points)
        self.legs.append({"reverse": reverse, "speed": speed, "points": [[rnd(x), rnd(z)] for x, z in dense]})
        self.extent.extend(dense)
        if overrun:
            (ax, az), (bx, bz) = dense[-2], dense[-1]
            d = math.hypot(bx - ax, bz - az)
            self.extent.append((bx + (bx - ax) / d * overrun, bz + (bz - az) / d * overrun))


def frange(a, b, step):
    n = int(math.floor((b - a) / step + 1e-9))
    return [a + i * step for i in range(n + 1)]


def densify(points, step=0.5):
    out = [points[0]]
    for (ax, az), (bx, bz) in zip(points, points[1:]):
        d = math.hypot(bx - ax, bz - az)
        n = max(1, int(math.ceil(d / step)))
        for i in range(1, n + 1):
            out.append((ax + (bx - ax) * i / n, az + (bz - az) * i / n))
    return out


def fillet(corners, radius=TURN_R, step=0.5):
    """A polyline whose inner corners are replaced by arcs of `radius`."""
    out = [corners[0]]
    for i in range(1, len(corners) - 1):
        p0, p1, p2 = corners[i - 1], corners[i], corners[i + 1]
        d1 = (p1[0] - p0[0], p1[1] - p0[1])
        d2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1, l2 = math.hypot(*d1), math.hypot(*d2)
        u1 = (d1[0] / l1, d1[1] / l1)
        u2 = (d2[0] / l2, d2[1] / l2)
        turn = math.atan2(u1[0] * u2[1] - u1[1] * u2[0], u1[0] * u2[0] + u1[1] * u2[1])
        if abs(turn) < 1e-3:
            out.append(p1)
            continue
        t = radius * math.tan(abs(turn) / 2)
        t = min(t, l1 * 0.49, l2 * 0.49)
        r = t / math.tan(abs(turn) / 2)
        a = (p1[0] - u1[0] * t, p1[1] - u1[1] * t)
        n = max(2, int(math.ceil(abs(turn) * r / step)))
        # Walk the arc by turning the direction evenly from u1 to u2.
        h0 = math.atan2(u1[0], u1[1])
        pos = a
        out.append(a)
        ds = abs(turn) * r / n
        for k in range(n):
            h = h0 - turn * (k + 0.5) / n
            pos = (pos[0] + math.sin(h) * ds, pos[1] + math.cos(h) * ds)
            out.append(pos)
    out.append(corners[-1])
    return out


def bay_route(level, corners, approach=7.0, speed=4.5):
    """Drives forward along the corners, then straight into the bay."""
    entry = level.bay_entry_points(approach)
    pts = fillet(corners + [entry[0]]) + entry[1:]
    level.leg(pts, speed=speed)


# Level kinds. Each sets the spawn, the bay, the obstacles and the route.
def forward_level(level, bay, bay_yaw, corners, neighbours=0):
    level.spawn = (corners[0], heading_of(*corners[0], *corners[1]))
    level.set_bay(bay, bay_yaw, neighbours=neighbours)
    bay_route(level, corners)


def reverse_level(level, spawn, bay, forward_to=None, lateral=False, neighbours=0):
    """Reverses into a bay behind the car; with `forward_to`, drives forward there first."""
    level.spawn = (spawn, 0.0)
    level.set_bay(bay, 0.0, reverse=True, neighbours=neighbours)
    start = spawn
    if forward_to:
        level.leg([spawn, forward_to], speed=4.0, overrun=5.0)
        start = forward_to
    entry = level.bay_entry_points(6.0)  # from the mouth side towards the head (-z in the world)
    mouth = entry[0]
    s_len = max(8.0, abs(start[0] - mouth[0]) * 3.2)
    pts = s_curve(start, (mouth[0], mouth[1] + 0.0), s_len) + entry[1:]
    level.leg(pts, reverse=True, speed=2.2)


def s_curve(a, b, length):
    """From a (heading -z) to b: straight, a smooth sideways shift over `length`, straight."""
    ax, az = a
    bx, bz = b
    pts = []
    span = az - bz
    shift_start = az - max(0.0, (span - length) / 2)
    shift_end = shift_start - min(length, span)
    for z in frange(0, span, 0.5):
        zz = az - z
        if zz > shift_start:
            x = ax
        elif zz < shift_end:
            x = bx
        else:
            t = (shift_start - zz) / (shift_start - shift_end)
            x = ax + (bx - ax) * (0.5 - 0.5 * math.cos(math.pi * t))
        pts.append((x, zz))
    return pts


def slalom_level(level, cones, spacing, amplitude, bay_x=0.0, first=-22.0, neighbours=0, gate=None):
    z0 = -34.0
    level.spawn = ((0.0, z0), 0.0)
    pts = [(0.0, z0), (0.0, first - spacing * 0.75)]
    for i in range(cones):
        level.put("GameplayCone", (0.0, first + i * spacing))
        # Outer cones bound each pass, so a wide line fails too.
        side = 1 if i % 2 == 0 else -1
        level.put("GameplayCone", (side * (amplitude + 2.1), first + i * spacing))
    z_end = first + (cones - 1) * spacing + spacing * 0.75
    for z in frange(first - spacing * 0.5, z_end - spacing * 0.25, 0.5):
        t = (z - first) / spacing
        x = amplitude * math.cos(math.pi * t)
        ramp = min(1.0, max(0.0, (z - (first - spacing * 0.5)) / (spacing * 0.5)))
        ramp *= min(1.0, max(0.0, (z_end - spacing * 0.25 - z) / (spacing * 0.5)))
        pts.append((x * ramp, z))
    bay_z = z_end + 14.0
    level.set_bay((bay_x, bay_z), 0.0, neighbours=neighbours)
    entry = level.bay_entry_points(6.0)
    pts = pts + fillet([pts[-1], (pts[-1][0], pts[-1][1] + 2), entry[0]]) + entry[1:]
    level.leg(pts, speed=3.6)


def wall_run(level, a, b, thickness=0.4):
    """A solid wall from a to b."""
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    yaw = heading_of(*a, *b) - 90
    level.put("GameplayWall", mid, yaw, [length, 1.2, thickness])


def gate_level(level, gates, bay, bay_yaw=0.0, neighbours=0):
    """Walls across the lot at each gate's z, each with a gap (x, width)."""
    level.spawn = ((0.0, -34.0), 0.0)
    corners = [(0.0, -34.0)]
    for (gz, gx, gw) in gates:
        for side in (-1, 1):
            inner = gx + side * gw / 2
            outer = side * 24.0
            wall_run(level, (inner + side * 0.2, gz), (outer, gz))
        corners += [(gx, gz - 6.0), (gx, gz + 6.0)]
    level.set_bay(bay, bay_yaw, neighbours=neighbours)
    bay_route(level, corners, approach=6.0, speed=3.6)


def corridor_level(level, corners, bay_yaw, half_width=3.6, neighbours=1, runoff=0.6):
    """A car park's aisles: walls either side of each straight stretch, the bay at the end. Past each
    corner a wall `runoff` metres beyond the aisle's side closes the way straight on (more room for a late
    turn; beyond 1.6 m the gap it leaves by the next aisle would let a car through)."""
    level.spawn = (corners[0], heading_of(*corners[0], *corners[1]))
    last = corners[-1]
    level.set_bay(last, bay_yaw, neighbours=neighbours)
    entry = level.bay_entry_points(6.5)
    route = corners[:-1] + [entry[0]]
    for i, (a, b) in enumerate(zip(route, route[1:])):
        d = (b[0] - a[0], b[1] - a[1])
        l = math.hypot(*d)
        u = (d[0] / l, d[1] / l)
        n = (u[1], -u[0])
        trim_a = 0 if i == 0 else half_width + 1.5
        trim_b = 0 if i == len(route) - 2 else half_width + 1.5
        if l - trim_a - trim_b < 2:
            continue
        for side in (-1, 1):
            p = (a[0] + u[0] * trim_a + n[0] * side * half_width, a[1] + u[1] * trim_a + n[1] * side * half_width)
            q = (b[0] - u[0] * trim_b + n[0] * side * half_width, b[1] - u[1] * trim_b + n[1] * side * half_width)
            wall_run(level, p, q)
    # Beyond each corner, a wall across the way straight on: no short cut past a turn.
    for a, c in zip(route, route[1:-1]):
        d = (c[0] - a[0], c[1] - a[1])
        l = math.hypot(*d)
        u = (d[0] / l, d[1] / l)
        n = (u[1], -u[0])
        m = (c[0] + u[0] * (half_width + runoff), c[1] + u[1] * (half_width + runoff))
        w = half_width + 0.5
        wall_run(level, (m[0] - n[0] * w, m[1] - n[1] * w), (m[0] + n[0] * w, m[1] + n[1] * w))
    pts = fillet(route) + entry[1:]
    level.leg(pts, speed=3.6)


def parallel_level(level, slot, kerb_gap):
    """Parallel parking: a slot of length `slot` between two parked cars along a kerb on the right,
    `kerb_gap` metres beyond the slot's outer line (room for a rear swung wide on the way in)."""
    lane_x, zs = -0.6, 2.0
    park_x = lane_x + 2.6
    level.spawn = ((lane_x, -30.0), 0.0)
    level.set_bay((park_x, zs), 0.0, reverse=True, length=slot, width=2.3, mouth_cones=False)
    for side in (-1, 1):
        level.put(("GameplayParkedGrey", "GameplayParkedTeal")[side > 0], (park_x + 0.05, zs + side * (slot / 2 + 2.5)), 0.0)
    # The kerb along the road edge, behind the parked cars.
    level.put("GameplayKerb", (park_x + 2.3 / 2 + kerb_gap + 0.15, zs), 90.0, [slot + 14.0, 1, 1])
    stop = (lane_x, zs + slot / 2 + 2.0)
    level.leg([(lane_x, -30.0), stop], speed=4.0, overrun=6.0)
    inside = (park_x, zs - slot / 2 + 1.8)
    pts = s_curve(stop, inside, stop[1] - inside[1]) + [(park_x, z) for z in frange(inside[1] - 0.5, zs - slot / 2 - 1.0, -0.5)]
    level.leg(pts, reverse=True, speed=1.6)


def time_manager(seconds):
    return {"kind": "TimeManager", "minutes": int(seconds // 54), "seconds": int(round((seconds % 54) / 0.9))}


def time1(seconds):
    return {"kind": "Time1", "seconds": seconds}


def build_levels():
    L = []

    def new(kind, countdown=None):
        lv = Level(len(L), kind)
        lv.countdown = countdown
        L.append(lv)
        return lv

    # 1-3: learn the car and the bay.
    forward_level(new("forward"), (0.0, 6.0), 0.0, [(0.0, -28.0), (0.0, -10.0)])
    forward_level(new("forward"), (5.0, 8.0), 0.0, [(0.0, -30.0), (0.0, -16.0), (5.0, -6.0)])
    forward_level(new("forward"), (14.0, 6.0), 90.0, [(-2.0, -30.0), (-2.0, 6.0)])
    # 4-10: each kind once, gently.
    reverse_level(new("reverse"), (0.0, -30.0), (-5.0, -12.0), forward_to=(0.0, 10.0))
    slalom_level(new("slalom"), 3, 10.0, 1.7)
    gate_level(new("gate"), [(-12.0, 4.0, 3.2)], (4.0, 10.0))
    reverse_level(new("reverse"), (0.0, -30.0), (5.0, -12.0), forward_to=(0.0, 8.0))
    corridor_level(new("car park"), [(0.0, -30.0), (0.0, -8.0), (14.0, -8.0), (14.0, 12.0)], 0.0, runoff=1.6)
    parallel_level(new("parallel"), 8.4, 1.2)
    slalom_level(new("slalom", time1(60)), 4, 9.5, 1.6)
    # 11-20: tighter, with neighbours and clocks.
    gate_level(new("gate"), [(-12.0, -4.0, 3.0)], (-4.0, 10.0), neighbours=1)
    reverse_level(new("reverse", time_manager(50)), (0.0, -28.0), (-4.0, -14.0), forward_to=(0.0, 8.0))
    corridor_level(new("car park"), [(0.0, -30.0), (0.0, -8.0), (-14.0, -8.0), (-14.0, 12.0)], 0.0, runoff=1.4)
    parallel_level(new("parallel"), 8.0, 0.9)
    slalom_level(new("slalom", time1(55)), 5, 9.0, 1.6, neighbours=1)
    gate_level(new("gate"), [(-14.0, 6.0, 2.9), (2.0, -3.0, 3.0)], (-1.0, 21.0))
    corridor_level(new("car park"), [(0.0, -34.0), (0.0, -18.0), (14.0, -18.0), (14.0, 2.0), (0.0, 2.0), (0.0, 20.0)], 0.0, runoff=1.2)
    reverse_level(new("reverse"), (0.0, -30.0), (-6.0, -10.0), forward_to=(0.0, 10.0), neighbours=1)
    parallel_level(new("parallel", time_manager(45)), 7.8, 0.7)
    slalom_level(new("slalom"), 5, 9.0, 1.8, bay_x=3.0, neighbours=1)
    # 21-30: everything at once.
    gate_level(new("gate"), [(-16.0, -5.0, 2.8), (0.0, 5.0, 2.8)], (5.0, 18.0), neighbours=1)
    corridor_level(new("car park", time1(55)), [(0.0, -34.0), (0.0, -18.0), (-14.0, -18.0), (-14.0, 2.0), (0.0, 2.0), (0.0, 20.0)], 0.0, runoff=1.0)
    reverse_level(new("reverse"), (0.0, -28.0), (6.0, -14.0), forward_to=(0.0, 8.0), neighbours=1)
    parallel_level(new("parallel"), 7.6, 0.6)
    slalom_level(new("slalom", time_manager(40)), 6, 9.0, 1.8, neighbours=1)
    corridor_level(new("car park", time_manager(60)), [(0.0, -34.0), (0.0, -18.0), (16.0, -18.0), (16.0, 4.0), (2.0, 4.0), (2.0, 20.0)], 0.0, half_width=3.4)
    gate_level(new("gate"), [(-16.0, 6.0, 2.7), (-2.0, -5.0, 2.7), (12.0, 4.0, 2.7)], (2.0, 34.0), neighbours=1)
    parallel_level(new("parallel", time1(45)), 7.4, 0.5)
    reverse_level(new("reverse", time1(40)), (0.0, -28.0), (-6.5, -14.0), forward_to=(0.0, 8.0), neighbours=1)
    corridor_level(new("car park", time_manager(70)), [(0.0, -34.0), (0.0, -20.0), (-16.0, -20.0), (-16.0, -2.0), (0.0, -2.0), (0.0, 14.0), (12.0, 14.0), (12.0, 28.0)], 0.0, half_width=3.4)
    return L


# Scene objects.
def obj(name, **kw):
    o = {"name": name}
    o.update(kw)
    return o


def mesh(mesh_name, color, **fields):
    f = {"mesh": mesh_name, "color": color}
    f.update(fields)
    return {"type": "MeshRenderer", "fields": f}


# The parking stars' thresholds of each kind of level (docs/parking_stars.md): the entry speed in km/h
# and the angle off the bay's axis in degrees that still keep their star. A bay between cars along the
# kerb forgives a little more angle; a gate or slalom run ends in an ordinary bay. On a level with a
# clock, a quarter of its starting time must be left (what the clock shows, whole seconds).
STAR_LIMITS = {"forward": (8, 10), "reverse": (7, 12), "parallel": (6, 14), "slalom": (8, 10),
               "gate": (8, 10), "car park": (8, 10)}


def shown_seconds(cd):
    return cd["seconds"] if cd["kind"] == "Time1" else cd["minutes"] * 60 + cd["seconds"]


def star_limits(level):
    speed, angle = STAR_LIMITS[level.kind]
    fields = {"maxEntrySpeed": float(speed), "maxAngle": float(angle)}
    if level.countdown:
        fields["minTimeLeft"] = float(max(5, round(shown_seconds(level.countdown) / 4)))
    return {"type": "StarLimits", "fields": fields}


def lot_bounds(level):
    """The lot's rectangle (x0, z0, x1, z1): everything the level holds, the spawn and room behind it (so
    the chase camera starts over the lot, not over its kerb), and a margin."""
    spawn_pos, spawn_yaw = level.spawn
    behind = local_to_world(spawn_pos, spawn_yaw, 0, -11.0)
    xs = [p[0] for p in level.extent] + [spawn_pos[0], behind[0]]
    zs = [p[1] for p in level.extent] + [spawn_pos[1], behind[1]]
    return min(xs) - 3.5, min(zs) - 3.5, max(xs) + 3.5, max(zs) + 3.5


# The parts of a level's object, one function each, in the order they appear under it. Each returns an
# object, or None when the level has no such part.
def bay_object(level):
    b = level.bay
    half_l = b["length"] / 2
    trigger_z = half_l - 1.15  # the near face: the compact is inside the lines once it touches it
    return obj("Bay", position=[rnd(b["centre"][0]), 0, rnd(b["centre"][1])], rotation=[0, rnd(b["yaw"] % 360), 0],
               children=[
                   obj("ParkPoint", position=[0, 0.05, 0]),
                   obj("Finish", tag="finish", position=[0, 0.45, rnd(trigger_z + 0.25)],
                       components=[{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1.0, 0.9, 0.5]}}]),
                   {"template": "GameplayBayOutline", "name": "Outline",
                    "scale": [rnd(b["width"] / BAY_W), 1, rnd(b["length"] / BAY_L)]},
                   {"template": "GameplayBayBeacon", "name": "Beacon"},
               ])


def spawn_object(level):
    spawn_pos, spawn_yaw = level.spawn
    return obj("Spawn", position=[rnd(spawn_pos[0]), 0.05, rnd(spawn_pos[1])], rotation=[0, rnd(spawn_yaw % 360), 0])


def surface_object(level):
    x0, z0, x1, z1 = lot_bounds(level)
    w, d = x1 - x0, z1 - z0
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    return obj("Surface", children=[obj("Lot", position=[rnd(cx), 0.004, rnd(cz)], scale=[rnd(w / 10), 1, rnd(d / 10)],
                                        components=[mesh("Plane", "#8d99ae", texture="tarmac",
                                                         uvScale=[rnd(w / 6), rnd(d / 6)], castShadows=False)])])


def obstacles_object(level):
    obstacles = []
    for template, name, pos, yaw, scale in level.obstacles:
        o = {"template": template, "name": name, "position": [rnd(pos[0]), 0, rnd(pos[1])], "rotation": [0, rnd(yaw % 360), 0]}
        if scale:
            o["scale"] = scale
        obstacles.append(o)
    # The lot's edge: kerbs all round.
    x0, z0, x1, z1 = lot_bounds(level)
    w, d = x1 - x0, z1 - z0
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    for k, (px, pz, yaw, length) in enumerate([(cx, z0, 0, w), (cx, z1, 0, w), (x0, cz, 90, d), (x1, cz, 90, d)]):
        obstacles.append({"template": "GameplayKerb", "name": "Edge%d" % k, "position": [rnd(px), 0, rnd(pz)],
                          "rotation": [0, yaw, 0], "scale": [rnd(length + 0.3), 1, 1]})
    return obj("Obstacles", children=obstacles)


def countdown_object(level):
    cd = level.countdown
    if not cd:
        return None
    path = "Levels/%s/Countdown" % level.name
    rect = lambda x, w: {"type": "RectTransform", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                                                            "pivot": [0.5, 1], "anchoredPosition": [x, -96],
                                                            "sizeDelta": [w, 64]}}
    text = lambda t, size=38: {"type": "Text", "fields": {"text": t, "fontSize": size, "color": "#ffffff",
                                                          "alignment": 4, "raycastTarget": False, "bold": True}}
    badge = lambda w, colour: obj("Badge", components=[rect(0, w), {"type": "Image", "fields": {
        "color": colour, "sprite": "panel", "raycastTarget": False}}])
    if cd["kind"] == "Time1":
        return obj("Countdown", components=[{"type": "Canvas", "fields": {"sortingOrder": 5}},
                                            {"type": "Time1", "fields": {"startTime": float(cd["seconds"]),
                                                                         "countdownText": path + "/Seconds"}}],
                   children=[badge(170, "#fb8500e6"), obj("Seconds", components=[rect(0, 170), text(str(cd["seconds"]))])])
    return obj("Countdown", components=[{"type": "Canvas", "fields": {"sortingOrder": 5}},
                                        {"type": "TimeManager", "fields": {
                                            "minuteCount": cd["minutes"], "secondCount": cd["seconds"], "milliCount": 9.0,
                                            "minuteBox": path + "/Min", "secondBox": path + "/Sec", "milliBox": path + "/Tenths",
                                            "LevelFailedPanel": "Canvas/FailedPanel", "PauseBtn": "Canvas/Overlay/PauseButton"}}],
               children=[badge(230, "#e63946e6"),
                         obj("Min", components=[rect(-70, 60), text("%02d" % cd["minutes"])]),
                         obj("Colon", components=[rect(-35, 20), text(":")]),
                         obj("Sec", components=[rect(0, 60), text("%02d" % cd["seconds"])]),
                         obj("Tenths", components=[rect(60, 60), text("09", 30)])])


# The three settings a level stands in: the sky over it, its ground and the props round its lot. The
# props all stand outside the lot's kerbs, so no setting moves a route; they are templates, drawn
# instanced like every other mesh.
SETTINGS = {
    # The street also brings the scene's own trees, shops and lamps round the start.
    "street": {"skyTop": "#3a7bd5", "skyHorizon": "#cfe8ff", "ambient": [0.42, 0.45, 0.52, 1],
               "fog": ("#cfe8ff", 140, 340), "ground": None,
               "scenery": ["World/Trees", "World/Buildings", "World/LampPosts"]},
    # A city's overcast grey over the car park; the warm haze of a dusty evening over the port.
    "car park": {"skyTop": "#66717f", "skyHorizon": "#c4c9cf", "ambient": [0.46, 0.47, 0.5, 1],
                 "fog": ("#c4c9cf", 70, 220), "ground": ("#6c7077", "tarmac")},
    "yard": {"skyTop": "#c98f5b", "skyHorizon": "#f6d3a1", "ambient": [0.52, 0.46, 0.4, 1],
             "fog": ("#f6d3a1", 90, 260), "ground": ("#b4aca0", "tarmac")},
}


def setting_of(level):
    """Ten levels of each setting, in the order a player meets them."""
    return ("street", "car park", "yard")[min(level.index // 10, 2)]


def setting_path(name):
    return "World/Settings/" + name.title().replace(" ", "")


def environment_component(level):
    """The sky, fog and ambient light of the level's setting."""
    s = SETTINGS[setting_of(level)]
    colour, start, end = s["fog"]
    return {"type": "Environment", "fields": {"skyTop": s["skyTop"], "skyHorizon": s["skyHorizon"],
                                              "ambient": s["ambient"], "fogColor": colour,
                                              "fogStart": float(start), "fogEnd": float(end)}}


def scenery_component(level):
    """Its setting's scenery, shown while the level is the one played."""
    name = setting_of(level)
    return {"type": "ShowWhileActive",
            "fields": {"targets": [setting_path(name)] + SETTINGS[name].get("scenery", [])}}


def ring_positions(x0, x1, z0, z1, gap, step):
    """Points along a rectangle `gap` metres outside the lot, `step` apart, with the side's yaw."""
    out = []
    for z, yaw in ((z0 - gap, 0), (z1 + gap, 180)):
        n = max(1, int((x1 - x0 + 2 * gap) / step))
        for k in range(n + 1):
            out.append((x0 - gap + k * (x1 - x0 + 2 * gap) / n, z, yaw))
    for x, yaw in ((x0 - gap, 90), (x1 + gap, 270)):
        n = max(1, int((z1 - z0) / step))
        for k in range(1, n):
            out.append((x, z0 + k * (z1 - z0) / n, yaw))
    return out


def settings_object(levels):
    """Each setting's scenery, shared by its levels and hidden until one of them is played: its ground
    over the grass and its props round all of its levels' lots."""
    groups = []
    for name in SETTINGS:
        bounds = [lot_bounds(lv) for lv in levels if setting_of(lv) == name]
        if bounds:
            box = (min(b[0] for b in bounds), max(b[2] for b in bounds), min(b[1] for b in bounds),
                   max(b[3] for b in bounds))  # x0, x1, z0, z1
            groups.append(setting_object(name, box))
    return obj("Settings", children=groups)


def setting_object(name, box):
    s = SETTINGS[name]
    x0, x1, z0, z1 = box
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    kids = []
    if s["ground"]:
        colour, texture = s["ground"]
        kids.append(obj("Ground", position=[rnd(cx), 0.002, rnd(cz)], scale=[16, 1, 16],
                        components=[mesh("Plane", colour, texture=texture, uvScale=[24, 24], castShadows=False)]))
    place = lambda t, x, z, yaw, n, **kw: kids.append(dict(
        {"template": t, "name": "%s%d" % (t.replace("Gameplay", ""), n), "position": [rnd(x), 0, rnd(z)],
         "rotation": [0, yaw % 360, 0]}, **kw))
    if name == "street":
        for k, (x, z, yaw) in enumerate(ring_positions(x0, x1, z0, z1, 5.0, 12.0)):
            place("GameplayTree" if k % 3 else "GameplayLampPost", x, z, yaw, k)
        for k, (x, z, yaw) in enumerate(ring_positions(x0, x1, z0, z1, 16.0, 18.0)):
            place("GameplayBuildingShop" if k % 2 else "GameplayParkedWhite", x, z, yaw, 100 + k)
    elif name == "car park":
        for k, (x, z, yaw) in enumerate(ring_positions(x0, x1, z0, z1, 3.0, 9.0)):
            place("GameplayPillar", x, z, yaw, k)
        for k, (x, z, yaw) in enumerate(ring_positions(x0, x1, z0, z1, 6.0, 4.5)):
            if k % 4 == 1:
                place(("GameplayParkedGrey", "GameplayParkedTeal", "GameplayParkedWhite")[k % 3], x, z, yaw + 90, 100 + k)
            place("GameplayBayPaint", x, z, yaw + 90, 200 + k)
        for k, (x, z, yaw) in enumerate(ring_positions(x0, x1, z0, z1, 10.0, 6.0)):
            place("GameplayWall", x, z, yaw, 300 + k, scale=[6.2, 3.0, 0.4])
        for k, (x, z, yaw) in enumerate(ring_positions(x0, x1, z0, z1, 26.0, 22.0)):
            place("GameplayBuildingOffice", x, z, yaw, 400 + k)
    else:
        colours = ("Blue", "Red", "Green", "Yellow")
        for k, (x, z, yaw) in enumerate(ring_positions(x0, x1, z0, z1, 7.0, 6.3)):
            for tier in range(1 + (k * 7) % 3):
                kids.append({"template": "GameplayContainer" + colours[(k + tier) % 4],
                             "name": "Container%d_%d" % (k, tier), "position": [rnd(x), rnd(tier * 2.6), rnd(z)],
                             "rotation": [0, (yaw + 90) % 360, 0]})
        for k, (x, z, yaw) in enumerate(ring_positions(x0, x1, z0, z1, 3.2, 8.0)):
            if k % 2 == 0:
                place("GameplayPallet", x, z, yaw + 15 * (k % 3), 500 + k)
    return obj(setting_path(name).split("/")[-1], active=False, children=kids)


LEVEL_PARTS = [bay_object, spawn_object, surface_object, obstacles_object, countdown_object]

# The components on a level's own object, one function each.
LEVEL_COMPONENTS = [star_limits, environment_component, scenery_component]


def level_object(level):
    children = [o for o in (part(level) for part in LEVEL_PARTS) if o]
    components = [c for c in (make(level) for make in LEVEL_COMPONENTS) if c]
    return obj(level.name, active=False, components=components, children=children)


def routes_of(levels):
    return {"levels": [{"name": lv.name, "kind": lv.kind, "legs": lv.legs,
                        "timed": (lv.countdown or {}).get("kind")} for lv in levels]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(HERE, ".."),
                        help="the folder that holds assets/ and tests/ (default: this repository)")
    args = parser.parse_args()
    levels = build_levels()
    part = os.path.join(args.out, PART)
    routes = os.path.join(args.out, ROUTES)
    os.makedirs(os.path.dirname(part), exist_ok=True)
    os.makedirs(os.path.dirname(routes), exist_ok=True)
    scene_json.write(part, {"objects": [level_object(lv) for lv in levels]})
    scene_json.write(os.path.join(args.out, SETTINGS_PART), {"objects": [settings_object(levels)]})
    with open(routes, "w", encoding="utf-8", newline="\n") as f:
        json.dump(routes_of(levels), f, separators=(",", ":"))
        f.write("\n")
    print("wrote %d levels" % len(levels))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The showcase's vehicles as models (assets/models/showcase.glb), and the showcase scene's vehicles
drawn with them (assets/scenes/Showcase.json, read from this repository and written in the scenes' one
style). Run: python3 scripts/gen_showcase_models.py [--out ROOT]   (ROOT holds assets/; default: here)

Each moving piece that the showcase's components move (a fork, a mast, a ram, a wheel) is a mesh of
its own, drawn by an object under the scene object the component moves, so the components move the
models as they moved the primitives. The colliders stay the boxes they were; only drawing changes.
A mesh sits in the frame of the scene object that draws it: x right, y up, z forward.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_json  # noqa: E402
from gltf_mesh import Material, Mesh, Node, chaikin, extrude_side, pitch, srgb, write_glb  # noqa: E402
from gen_models import arch  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCENE = os.path.join(ROOT, "assets", "scenes", "Showcase.json")

YELLOW = Material("ForkliftYellow", srgb("#f2b705"), metallic=0.2, roughness=0.38)
IRON = Material("Iron", srgb("#33363b"), metallic=0.4, roughness=0.55)
STEEL = Material("MastSteel", srgb("#80868b"), metallic=0.6, roughness=0.4)
FORK_GREY = Material("ForkGrey", srgb("#3c4043"), metallic=0.5, roughness=0.5)
SEAT = Material("Seat", srgb("#202124"), roughness=0.85)
RUBBER = Material("Rubber", srgb("#1b1b1d"), roughness=0.92)
RIM = Material("Rim", srgb("#c9ced6"), metallic=0.45, roughness=0.32)
DISH = Material("Dish", srgb("#2b2f35"), metallic=0.3, roughness=0.5)
CHROME = Material("Chrome", srgb("#d8dde3"), metallic=0.7, roughness=0.22)
HEAD = Material("HeadLens", srgb("#fff6c8"), roughness=0.1, emissive=srgb("#8a8466"))
TAIL = Material("TailLens", srgb("#d9261c"), roughness=0.15, emissive=srgb("#4a0d0a"))
AMBER = Material("Beacon", srgb("#ff8f00"), roughness=0.3, emissive=srgb("#ff8f00"))
BLACK = Material("Black", srgb("#15171a"), roughness=0.6)
# Paint takes the drawing renderer's colour, so one mesh serves every cab or trailer of its shape.
PAINT = Material("Paint", (1, 1, 1), metallic=0.3, roughness=0.3, tint=True)
GLASS = Material("Glass", srgb("#1e2a36"), roughness=0.06)
FRAME = Material("Frame", srgb("#33363b"), metallic=0.3, roughness=0.6)
SKIRT = Material("Skirt", srgb("#9aa0a6"), metallic=0.3, roughness=0.5)
ORANGE = Material("Band", srgb("#e37400"), roughness=0.45)
BLUE = Material("BlueBand", srgb("#1a73e8"), roughness=0.45)
GRILLE = Material("Grille", srgb("#80868b"), metallic=0.5, roughness=0.45)


def wheel(name, radius, width, rim=0.6):
    """A tyre with a tread band round a rim, its face towards +x."""
    m = Mesh(name)
    m.cylinder(RUBBER, (0, 0, 0), radius, width, axis="x", sides=28, bevel=min(0.05, width * 0.25))
    face = width / 2 + 0.006
    m.cylinder(RIM, (0.004, 0, 0), radius * rim, width + 0.012, axis="x", sides=24, bevel=0.012)
    m.cylinder(DISH, (face + 0.001, 0, 0), radius * rim * 0.82, 0.004, axis="x", sides=24)
    nut = Mesh("Nut")
    nut.cylinder(CHROME, (0, radius * rim * 0.45, 0), radius * 0.05, 0.03, axis="x", sides=8)
    for k in range(6):
        m.extend(nut, offset=(face + 0.01, 0, 0), turn=pitch(60 * k))
    m.cylinder(CHROME, (face + 0.015, 0, 0), radius * rim * 0.3, 0.03, axis="x", sides=16, bevel=0.006)
    # Tread blocks across the band, standing a little proud of it.
    block = Mesh("Block")
    block.box(RUBBER, (0, radius + 0.004, 0), (width * 0.8, 0.02, radius * 0.12))
    for k in range(16):
        m.extend(block, turn=pitch(22.5 * k))
    return m


def rod(name, material, radius, length, sides=14):
    """A cylinder along +z from the origin, as a ram or rod that a hinge turns."""
    m = Mesh(name)
    m.cylinder(material, (0, 0, length / 2), radius, length, axis="z", sides=sides, bevel=radius * 0.3)
    return m


def forklift():
    body = Mesh("ForkliftBody")
    body.box(YELLOW, (0, 0.55, -0.1), (1.1, 0.55, 1.9), bevel=0.08)
    body.box(BLACK, (0, 0.3, -0.1), (1.12, 0.08, 1.7), bevel=0.03)  # the step along the sill
    body.box(IRON, (0, 0.8, -0.97), (1.12, 0.85, 0.5), bevel=0.16)   # counterweight, rounded back
    body.box(YELLOW, (0, 0.84, 0.55), (1.0, 0.04, 0.5), bevel=0.02)   # the scuttle in front of the seat
    body.box(SEAT, (0, 0.95, -0.35), (0.5, 0.14, 0.45), bevel=0.06)
    body.box(SEAT, (0, 1.2, -0.55), (0.5, 0.45, 0.1), bevel=0.045)
    body.cylinder(IRON, (0, 1.05, 0.2), 0.03, 0.4, axis="y", sides=10)
    body.cylinder(SEAT, (0, 1.28, 0.12), 0.17, 0.03, axis="y", sides=20, bevel=0.012)
    for x in (-0.5, 0.5):
        for z in (0.35, -0.75):
            body.cylinder(IRON, (x, 1.45, z), 0.035, 1.3, axis="y", sides=10)
    body.box(IRON, (0, 2.12, -0.2), (1.1, 0.05, 1.25), bevel=0.02)
    for k in range(5):  # the guard's slats over the driver
        body.box(IRON, (0, 2.155, -0.7 + 0.25 * k), (1.0, 0.03, 0.06))  # plain boxes: small and many
    # The outer mast, fixed to the body: two channels and a cross member.
    for x in (-0.4, 0.4):
        body.box(STEEL, (x, 1.4, 0.93), (0.08, 2.3, 0.12), bevel=0.015)
    body.box(STEEL, (0, 2.5, 0.93), (0.88, 0.08, 0.12), bevel=0.015)
    body.box(STEEL, (0, 0.5, 0.93), (0.88, 0.08, 0.1), bevel=0.015)
    body.box(AMBER, (0, 2.2, -0.6), (0.12, 0.1, 0.12), bevel=0.04)
    for x in (-0.42, 0.42):
        body.box(BLACK, (x, 0.75, 0.85), (0.18, 0.19, 0.04), bevel=0.015)
        body.box(HEAD, (x, 0.75, 0.87), (0.14, 0.15, 0.02), bevel=0.01)
        body.box(BLACK, (x, 0.95, -1.2), (0.22, 0.26, 0.04), bevel=0.015)
        body.box(TAIL, (x, 0.95, -1.22), (0.18, 0.22, 0.02), bevel=0.01)
    mast = Mesh("ForkliftMast")  # the inner stage that rises with the fork past its free lift
    for x in (-0.32, 0.32):
        mast.box(STEEL, (x, 1.1, 0), (0.07, 2.2, 0.1), bevel=0.012)
    mast.box(STEEL, (0, 2.16, 0), (0.72, 0.08, 0.1), bevel=0.012)
    mast.box(STEEL, (0, 0.1, 0), (0.72, 0.06, 0.08), bevel=0.012)
    for x in (-0.12, 0.12):  # the lift chains
        mast.box(BLACK, (x, 1.2, -0.07), (0.03, 1.8, 0.02))
    fork = Mesh("ForkliftFork")
    fork.box(FORK_GREY, (0, 0.35, 0), (0.8, 0.12, 0.06), bevel=0.02)
    fork.box(FORK_GREY, (0, 0.1, 0), (0.8, 0.08, 0.06), bevel=0.02)
    fork.box(FORK_GREY, (0, 0.84, 0), (0.8, 0.04, 0.04), bevel=0.01)
    for k in range(6):  # the load backrest's bars
        fork.box(FORK_GREY, (-0.35 + 0.14 * k, 0.6, 0), (0.035, 0.5, 0.035))
    for x in (-0.25, 0.25):
        fork.box(FORK_GREY, (x, 0.3, 0.03), (0.12, 0.6, 0.05), bevel=0.01)
        tine = Mesh("Tine")  # thick at the heel, thin at the tip
        tine.box(FORK_GREY, (0, 0.03, 0.35), (0.12, 0.05, 0.7), bevel=0.008)
        tine.box(FORK_GREY, (0, 0.022, 0.85), (0.11, 0.034, 0.4), bevel=0.008)
        fork.extend(tine, offset=(x, 0, 0))
    meshes = [body, mast, fork, rod("ForkliftRam", IRON, 0.065, 1.6), rod("ForkliftRod", CHROME, 0.03, 1.9),
              wheel("ForkliftWheelFront", 0.3, 0.26), wheel("ForkliftWheelRear", 0.25, 0.2)]
    parts = {
        "Body": "ForkliftBody", "Mast": "ForkliftMast", "Fork": "ForkliftFork", "LiftRam": "ForkliftRam",
        "Mast/LiftRod": "ForkliftRod",
        "Wheels/FL/Tyre": "ForkliftWheelFront", "Wheels/FR/Tyre": "ForkliftWheelFront",
        "Wheels/RL/Tyre": "ForkliftWheelRear", "Wheels/RR/Tyre": "ForkliftWheelRear",
    }
    return meshes, parts


def tractor():
    """The cab-over tractor unit the three articulated trucks share; its paint is the cab's colour."""
    body = Mesh("TractorBody")
    for x in (-0.42, 0.42):  # the chassis rails
        body.box(FRAME, (x, 0.95, 0.8), (0.16, 0.3, 5.2), bevel=0.02)
    for z in (-1.6, 0.8, 3.0):
        body.box(FRAME, (0, 0.95, z), (1.0, 0.2, 0.12))
    body.box(PAINT, (0, 2.15, 3.25), (2.5, 2.3, 1.9), bevel=0.14)
    body.box(PAINT, (0, 3.47, 3.0), (2.36, 0.36, 1.2), bevel=0.16)  # the roof fairing
    body.box(GLASS, (0, 2.62, 4.205), (2.2, 0.95, 0.02), bevel=0.01)
    for side in (-1, 1):
        body.box(GLASS, (side * 1.255, 2.62, 3.75), (0.02, 0.8, 0.75), bevel=0.01)
        body.box(FRAME, (side * 1.33, 2.7, 4.05), (0.04, 0.6, 0.04))      # mirror arm
        body.box(BLACK, (side * 1.38, 2.55, 4.1), (0.06, 0.42, 0.2), bevel=0.02)
        body.box(FRAME, (side * 1.0, 0.75, 3.55), (0.45, 0.06, 0.32))      # steps under the door
        body.box(FRAME, (side * 1.0, 1.05, 3.55), (0.45, 0.06, 0.32))
        body.box(FRAME, (side * 1.1, 1.25, 0), (0.32, 0.08, 1.2), bevel=0.03)  # the rear wheels' fenders
        body.cylinder(CHROME, (side * 1.12, 3.2, 2.2), 0.07, 1.5, axis="y", sides=12)  # exhaust stacks
        body.box(BLACK, (side * 0.95, 1.2, 4.24), (0.34, 0.22, 0.05), bevel=0.02)
        body.box(HEAD, (side * 0.95, 1.2, 4.26), (0.25, 0.15, 0.02), bevel=0.01)
        body.box(TAIL, (side * 0.95, 1.0, -0.62), (0.18, 0.22, 0.04), bevel=0.01)
    body.box(GRILLE, (0, 1.6, 4.215), (1.7, 0.6, 0.04), bevel=0.02)
    for k in range(5):
        body.box(BLACK, (0, 1.38 + 0.11 * k, 4.24), (1.6, 0.035, 0.02))
    body.box(FRAME, (0, 0.8, 4.25), (2.5, 0.35, 0.16), bevel=0.05)
    body.box(BLACK, (0, 1.15, 0.1), (1.3, 0.1, 1.3), bevel=0.02)  # the fifth wheel
    body.cylinder(CHROME, (-1.0, 0.95, 1.6), 0.3, 0.9, axis="z", sides=20, bevel=0.04)  # fuel tank
    return body


def trailer(name, band, band_y, band_h, unit=False):
    """A box trailer on its beam: ribbed sides, a band, skirts, legs and a rear frame round the doors;
    a refrigerated one carries its cooling unit on the front."""
    m = Mesh(name)
    m.box(PAINT, (0, 2.55, -5.2), (2.5, 2.85, 11.1), bevel=0.05)
    for k in range(19):
        z = 0.2 - 0.6 * k
        for side in (-1, 1):
            m.box(PAINT, (side * 1.262, 2.55, z), (0.03, 2.7, 0.06))
    m.box(band, (0, band_y, -5.2), (2.53, band_h, 11.13))
    m.box(FRAME, (0, 1.0, -5.2), (1.0, 0.35, 10.6), bevel=0.03)
    for side in (-1, 1):
        m.box(SKIRT, (side * 1.2, 0.95, -4), (0.05, 0.45, 6), bevel=0.01)
        m.box(FRAME, (side * 0.7, 0.6, -1.8), (0.12, 0.75, 0.12))
        m.box(FRAME, (side * 0.7, 0.22, -1.8), (0.3, 0.04, 0.3))
        m.box(BLACK, (side * 1.0, 0.95, -10.77), (0.26, 0.26, 0.04), bevel=0.01)
        m.box(TAIL, (side * 1.0, 0.95, -10.79), (0.2, 0.2, 0.02), bevel=0.01)
        m.box(FRAME, (side * 1.22, 2.55, -10.76), (0.06, 2.85, 0.06))
    m.box(FRAME, (0, 1.1, -10.76), (2.5, 0.08, 0.06))
    m.box(FRAME, (0, 4.0, -10.76), (2.5, 0.06, 0.06))
    m.box(FRAME, (0, 0.85, -10.7), (2.3, 0.12, 0.15))  # the under-run bar
    if unit:
        m.box(FRAME, (0, 3.0, 0.5), (2.0, 1.5, 0.45), bevel=0.08)
        m.box(GRILLE, (0, 3.0, 0.735), (1.6, 1.1, 0.03))
        for k in range(6):
            m.box(BLACK, (0, 2.55 + 0.18 * k, 0.755), (1.5, 0.04, 0.02))
    return m


def door(name, side):
    """A rear door of a box trailer from its hinge (the origin) across to the middle: a ribbed panel,
    two lock bars and a handle. `side` is +1 for a door that opens from the left hinge."""
    m = Mesh(name)
    m.box(PAINT, (side * 0.62, 2.525, -0.025), (1.22, 2.75, 0.05), bevel=0.015)
    for k in range(3):
        m.box(PAINT, (side * 0.62, 1.5 + 1.0 * k, -0.06), (1.1, 0.06, 0.03))
    for x in (0.35, 0.95):
        m.cylinder(CHROME, (side * x, 2.525, -0.07), 0.02, 2.6, axis="y", sides=8)
    m.box(FRAME, (side * 1.12, 2.39, -0.08), (0.04, 0.25, 0.04))
    return m


def articulated(cab_trailer, trailer_mesh, trailer_name):
    """The parts of one articulated truck: its tractor, its trailer and the trailer's doors, all
    painted with the colours their primitives had."""
    parts = {"Body": ("TractorBody", "Body/Cab")}
    for w, mesh in (("FL", "TruckWheelFront"), ("FR", "TruckWheelFront"), ("RL", "TruckWheelRear"),
                    ("RR", "TruckWheelRear")):
        parts["Wheels/%s/Tyre" % w] = (mesh, None)
    t = cab_trailer
    parts[t + "/Body"] = (trailer_mesh, t + "/Body/Box")
    parts[t + "/Doors/DoorLeft"] = ("TrailerDoorLeft", t + "/Doors/DoorLeft/Panel")
    parts[t + "/Doors/DoorRight"] = ("TrailerDoorRight", t + "/Doors/DoorRight/Panel")
    for w in ("TL1", "TR1", "TL2", "TR2"):
        parts[t + "/Wheels/%s/Tyre" % w] = ("TrailerWheel", None)
    return parts


def trucks():
    meshes = [tractor(), wheel("TruckWheelFront", 0.52, 0.34), wheel("TruckWheelRear", 0.52, 0.55, rim=0.55),
              wheel("TrailerWheel", 0.5, 0.55, rim=0.55), trailer("BoxTrailer", ORANGE, 3.2, 0.5),
              trailer("ReeferTrailer", BLUE, 1.6, 0.15, unit=True), door("TrailerDoorLeft", 1),
              door("TrailerDoorRight", -1)]
    return meshes, {"Truck": articulated("Trailer", "BoxTrailer", "Trailer"),
                    "TruckRef": articulated("TrailerRef", "ReeferTrailer", "TrailerRef")}


def forklift_parts():
    meshes, parts = forklift()
    return meshes, {"ForkLift": {k: (v, None) for k, v in parts.items()}}


def van():
    """The panel van: a one-piece body drawn from its side outline, wheel arches cut in, a sloped
    windscreen, cab windows, and two rear doors hung from the rear corners."""
    body = Mesh("VanBody")
    pts = [(-2.52, 0.66), (-2.38, 0.55)]
    arch(pts, -1.6, 0.36, 0.43, 0.55)
    arch(pts, 1.55, 0.36, 0.43, 0.55)
    pts += [(2.2, 0.55), (2.33, 0.7), (2.33, 1.3), (2.2, 1.56), (1.8, 1.62), (1.36, 2.28), (1.1, 2.38),
            (-2.38, 2.38), (-2.52, 2.26)]
    keep = set(range(2, 22))
    extrude_side(body, PAINT, chaikin(pts, 2, keep), 0.95, bevel=0.07)
    off = 0.012
    body.flat(GLASS, [(-0.84, 1.66 + off, 1.76 + off), (0.84, 1.66 + off, 1.76 + off),
                      (0.8, 2.22 + off, 1.4 + off), (-0.8, 2.22 + off, 1.4 + off)], normal=(0, 0.6, 0.8))
    for side in (-1, 1):
        x = side * 0.954
        body.flat(GLASS, [(x, 1.6, 0.72), (x, 1.6, 1.66), (x, 2.2, 1.3), (x, 2.2, 0.72)], normal=(side, 0, 0))
        body.box(BLUE, (side * 0.953, 1.22, -0.3), (0.012, 0.12, 4.3))
        body.box(BLACK, (side * 1.02, 1.75, 1.62), (0.06, 0.22, 0.12), bevel=0.02)  # mirror
        body.box(BLACK, (side * 0.955, 1.1, -2.53), (0.07, 0.5, 0.05), bevel=0.015)
        body.box(TAIL, (side * 0.955, 1.1, -2.55), (0.05, 0.44, 0.02))
        body.box(BLACK, (side * 0.7, 1.1, 2.335), (0.32, 0.2, 0.03), bevel=0.015)
        body.box(HEAD, (side * 0.7, 1.1, 2.345), (0.26, 0.15, 0.02), bevel=0.01)
    body.box(FRAME, (0, 0.55, 2.35), (1.95, 0.22, 0.14), bevel=0.06)
    body.box(FRAME, (0, 0.5, -2.55), (1.95, 0.2, 0.12), bevel=0.05)
    body.box(GRILLE, (0, 1.0, 2.335), (1.0, 0.28, 0.03), bevel=0.02)
    for k in range(3):
        body.box(BLACK, (0, 0.92 + 0.08 * k, 2.345), (0.95, 0.025, 0.02))
    doors = []
    for name, side in (("VanDoorLeft", 1), ("VanDoorRight", -1)):
        d = Mesh(name)
        d.box(PAINT, (side * 0.46, 1.475, -0.025), (0.9, 1.85, 0.05), bevel=0.02)
        d.flat(GLASS, [(side * 0.1, 1.75, -0.052), (side * 0.82, 1.75, -0.052), (side * 0.82, 2.25, -0.052),
                       (side * 0.1, 2.25, -0.052)], normal=(0, 0, -1))
        d.box(FRAME, (side * 0.8, 1.38, -0.07), (0.04, 0.25, 0.04))
        doors.append(d)
    meshes = [body, wheel("VanWheel", 0.36, 0.26)] + doors
    parts = {"Body": ("VanBody", "Body/Lower"), "Doors/DoorLeft": ("VanDoorLeft", "Doors/DoorLeft/Panel"),
             "Doors/DoorRight": ("VanDoorRight", "Doors/DoorRight/Panel")}
    for w in ("FL", "FR", "RL", "RR"):
        parts["Wheels/%s/Tyre" % w] = ("VanWheel", None)
    return meshes, {"Van": parts}


def telehandler():
    """The telehandler: a low chassis with its cab to the left and the engine to the right, the boom
    pivoting at the rear, its telescopic inner section and the tilting fork carriage at its tip."""
    body = Mesh("TeleBody")
    body.box(PAINT, (0, 0.95, 0), (1.55, 0.6, 4.3), bevel=0.1)
    body.box(PAINT, (-0.5, 1.95, 0.25), (0.85, 1.45, 1.5), bevel=0.08)
    body.box(GLASS, (-0.93, 2.05, 0.25), (0.02, 1.0, 1.3), bevel=0.01)
    body.box(GLASS, (-0.5, 2.05, 1.005), (0.72, 1.0, 0.02), bevel=0.01)
    body.box(GLASS, (-0.5, 2.1, -0.505), (0.72, 0.8, 0.02), bevel=0.01)
    body.box(IRON, (-0.5, 2.7, 0.25), (0.92, 0.06, 1.58), bevel=0.025)
    body.box(PAINT, (0.5, 1.5, -1.15), (0.7, 0.55, 1.7), bevel=0.1)
    for k in range(4):  # the engine cover's louvres
        body.box(BLACK, (0.86, 1.5, -1.6 + 0.25 * k), (0.02, 0.3, 0.12))
    body.box(IRON, (0.35, 1.45, -1.8), (0.5, 0.5, 0.5), bevel=0.05)
    for z in (1.4, -1.4):
        body.box(IRON, (0, 0.56, z), (1.6, 0.2, 0.25), bevel=0.04)
        for side in (-1, 1):
            body.box(IRON, (side * 0.98, 1.32, z), (0.5, 0.06, 1.25), bevel=0.02)  # mudguards
    body.box(AMBER, (-0.5, 2.8, 0.8), (0.12, 0.1, 0.12), bevel=0.04)
    for side in (-1, 1):
        body.box(BLACK, (side * 0.6, 1.05, 2.15), (0.3, 0.2, 0.04), bevel=0.015)
        body.box(HEAD, (side * 0.6, 1.05, 2.17), (0.25, 0.15, 0.02), bevel=0.01)
        body.box(BLACK, (side * 0.6, 1.05, -2.15), (0.22, 0.26, 0.04), bevel=0.015)
        body.box(TAIL, (side * 0.6, 1.05, -2.17), (0.18, 0.22, 0.02), bevel=0.01)
    boom = Mesh("TeleBoom")  # the outer section from its pivot at the origin
    boom.box(PAINT, (0, 0, 2.0), (0.42, 0.46, 4.1), bevel=0.05)
    boom.cylinder(IRON, (0, 0, 0), 0.14, 0.5, axis="x", sides=16)
    boom.box(IRON, (0, -0.25, 2.2), (0.2, 0.06, 0.3))
    inner = Mesh("TeleInner")
    inner.box(PAINT, (0, 0, 3.0), (0.3, 0.33, 3.7), bevel=0.03)
    inner.cylinder(IRON, (0, 0, 4.85), 0.08, 0.5, axis="x", sides=12)
    carriage = Mesh("TeleCarriage")
    carriage.box(FORK_GREY, (0, 0.15, 0.08), (1.15, 0.75, 0.06), bevel=0.02)
    for k in range(5):
        carriage.box(FORK_GREY, (-0.46 + 0.23 * k, 0.45, 0.08), (0.04, 0.5, 0.04))
    for x in (-0.32, 0.32):
        carriage.box(FORK_GREY, (x, 0.0, 0.12), (0.12, 0.45, 0.06), bevel=0.01)
        carriage.box(FORK_GREY, (x, -0.2, 0.65), (0.12, 0.06, 1.15), bevel=0.01)
    meshes = [body, boom, inner, carriage, rod("TeleRam", IRON, 0.075, 1.3), rod("TeleRod", CHROME, 0.035, 1.3),
              wheel("TeleWheel", 0.56, 0.46, rim=0.55)]
    parts = {"Body": ("TeleBody", "Body/Chassis"), "Boom": ("TeleBoom", "Boom/Section"),
             "Boom/BoomRod": ("TeleRod", None), "Boom/Inner": ("TeleInner", "Boom/Inner/Tube"),
             "Boom/Inner/Carriage": ("TeleCarriage", None), "BoomRam": ("TeleRam", None)}
    for w in ("FL", "FR", "RL", "RR"):
        parts["Wheels/%s/Tyre" % w] = ("TeleWheel", None)
    return meshes, {"TelehandlerForklift": parts}


BUILDERS = [forklift_parts, trucks, van, telehandler]
parts_paths = set()  # the vehicle's pieces drawn by meshes of their own, as scene paths


def drawn_by(obj, path, mesh, referenced, colour=None):
    """The object at `path` drawn by `mesh`: every mesh renderer at or under it goes (other pieces that
    keep a part of their own, such as a collider, stay; those left with nothing go unless something
    points at them), and one child "Model" draws the mesh. A left wheel's model turns to face out."""
    def strip(o, here, top):
        if not top and here in referenced:
            o.setdefault("components", [])
        o["components"] = [c for c in o.get("components", []) if c["type"] != "MeshRenderer"]
        kids = []
        for c in o.get("children", []):
            if c.get("name") == "Model":
                continue
            p = here + "/" + c["name"]
            if p in parts_paths:  # a moving piece of its own: drawn by its own mesh
                kids.append(c)
                continue
            if strip(c, p, False):
                kids.append(c)
        o["children"] = kids
        if not o["components"]:
            del o["components"]
        if not o["children"]:
            del o["children"]
        return top or "components" in o or "children" in o or here in referenced

    target = obj
    for name in path.split("/"):
        target = next(c for c in target["children"] if c["name"] == name)
    here = obj["name"] + "/" + path
    strip(target, here, True)
    fields = {"model": "showcase", "mesh": mesh}
    if colour:
        fields["color"] = colour
    model = {"name": "Model", "components": [{"type": "MeshRenderer", "fields": fields}]}
    segments = path.split("/")
    wheel = segments[segments.index("Wheels") + 1] if "Wheels" in segments[:-1] else ""
    if wheel[1:2] == "L":  # FL, RL, RL2, TL1: the left side's wheels
        model["rotation"] = [0, 180, 0]
    target.setdefault("children", []).insert(0, model)


def references(value, out):
    if isinstance(value, str) and "/" in value:
        out.add(value)
    elif isinstance(value, list):
        for v in value:
            references(v, out)
    elif isinstance(value, dict):
        for v in value.values():
            references(v, out)


def colour_at(obj, path):
    """The colour of the mesh renderer at `path` under `obj`, or None."""
    o = obj
    for name in path.split("/"):
        o = next((c for c in o.get("children", []) if c["name"] == name), None)
        if o is None:
            return None
    for c in o.get("components", []):
        if c["type"] == "MeshRenderer":
            return c.get("fields", {}).get("color")
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=ROOT, help="the folder that holds assets/ (default: this repository)")
    args = parser.parse_args()
    meshes = []
    scene = scene_json.load(SCENE)
    referenced = set()
    references(scene, referenced)
    for build in BUILDERS:
        built, vehicles = build()
        meshes += built
        for name, parts in vehicles.items():
            obj = next(o for o in scene["objects"] if o["name"] == name)
            parts_paths.clear()
            parts_paths.update(name + "/" + p for p in parts)
            # Colours first: stripping a part removes the renderers they are read from. A scene that
            # was written already keeps them on the models.
            colours = {p: (colour_at(obj, src) if src else None) or model_colour(obj, p)
                       for p, (_, src) in parts.items()}
            for path, (mesh, _) in parts.items():
                drawn_by(obj, path, mesh, referenced, colours[path])
    out_scene = os.path.join(args.out, "assets", "scenes", "Showcase.json")
    out_model = os.path.join(args.out, "assets", "models", "showcase.glb")
    os.makedirs(os.path.dirname(out_scene), exist_ok=True)
    os.makedirs(os.path.dirname(out_model), exist_ok=True)
    size = write_glb(out_model, [Node(m.name, m) for m in meshes])
    scene_json.write(out_scene, scene)
    print("wrote %s (%d bytes) and %s" % (out_model, size, out_scene))


def model_colour(obj, path):
    return colour_at(obj, path + "/Model")


if __name__ == "__main__":
    main()

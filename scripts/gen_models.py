#!/usr/bin/env python3
"""Writes the game's models (assets/models/*.glb) from plain mesh code: the five cars, the props of the
driving levels, the showcase's vehicles and the tower-defence turrets and enemies. Nothing is
downloaded; the files are committed with this script. Run: python3 scripts/gen_models.py [--out ROOT]
(ROOT holds assets/; default: this repository). The templates it draws with the models are read from
this repository's assets/templates and written, in the scenes' one style, under ROOT.

Each car's meshes sit where the car's template places its parts (the car's own frame: x right, y up,
z forward, the ground below y = 0): "Body" (paint, glass, trim, lamp housings), "Wheel" (tyre and rim
round the origin, the rim's face towards +x), and one mesh per lamp that the light components
recolour ("HeadlightL", "TaillightR", "ReverseLightL", ...). Paint takes the mesh renderer's colour.
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_json  # noqa: E402
from gltf_mesh import (Material, Mesh, Node, chaikin, extrude_side, inset, pitch, srgb, write_glb)  # noqa: E402

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(REPO, "assets", "models")  # set from --out by main()

# Car paint is a coloured base under a clear coat: not a metal, so it keeps its colour in the shade and
# the coat's smoothness mirrors the sky.
PAINT = Material("Paint", (1, 1, 1), metallic=0.0, roughness=0.26, tint=True)
GLASS = Material("Glass", srgb("#1e2a36"), metallic=0.0, roughness=0.06)
TRIM = Material("Trim", srgb("#2a2d31"), roughness=0.7)
CHROME = Material("Chrome", srgb("#d8dde3"), metallic=0.7, roughness=0.22)
RUBBER = Material("Rubber", srgb("#1b1b1d"), roughness=0.92)
# Rims and chrome are only part metal: the sky they would mirror is too plain to carry a full metal.
RIM = Material("Rim", srgb("#c9ced6"), metallic=0.45, roughness=0.32)
DISH = Material("Dish", srgb("#2b2f35"), metallic=0.3, roughness=0.5)
LENS = Material("Lens", (1, 1, 1), roughness=0.1, tint=True)  # lit or not, the renderer's colour shows
HOUSING = Material("Housing", srgb("#15171a"), roughness=0.4)
STRIPE = Material("Stripe", srgb("#f1f1f1"), metallic=0.2, roughness=0.3)


class Car:
    def __init__(self, name, length, width, bottom, belt, hood_front, roof, cabin, wheel_y, wheel_r, axles,
                 wheel_x, lights_y, head_x, tail_x, reverse_x, nose=0.35, tail=0.3):
        self.__dict__.update(locals())
        del self.__dict__["self"]


CARS = [
    # name, length, width, body bottom, belt, hood at nose, roof, cabin (rear z, front z, rear slope,
    # front slope), wheel centre y, radius, axles (rear z, front z), wheel x, lamp y, lamp xs
    Car("Compact", 3.7, 1.62, 0.45, 1.02, 0.92, 1.62, (-1.25, 0.72, 0.28, 0.55), 0.42, 0.31, (-1.16, 1.18),
        0.72, 0.84, 0.56, 0.59, 0.33, nose=0.3, tail=0.2),
    Car("Sedan", 4.5, 1.78, 0.5, 1.08, 0.98, 1.66, (-1.25, 0.85, 0.55, 0.6), 0.461, 0.34, (-1.4, 1.45),
        0.8, 0.9, 0.64, 0.67, 0.41),
    Car("Suv", 4.7, 1.95, 0.6, 1.38, 1.3, 2.06, (-2.2, 0.95, 0.12, 0.55), 0.565, 0.4, (-1.5, 1.5),
        0.86, 1.1, 0.725, 0.755, 0.495, nose=0.35, tail=0.15),
    Car("Pickup", 5.3, 1.95, 0.6, 1.3, 1.25, 2.0, (-0.3, 1.35, 0.1, 0.5), 0.554, 0.4, (-1.65, 1.75),
        0.86, 1.05, 0.725, 0.755, 0.495, nose=0.35, tail=0.1),
    Car("Sports", 4.4, 1.86, 0.38, 0.84, 0.7, 1.26, (-1.25, 0.55, 0.7, 0.75), 0.413, 0.33, (-1.35, 1.4),
        0.82, 0.7, 0.68, 0.71, 0.45, nose=0.5, tail=0.25),
]


def arch(points, zc, yc, r, bottom, forward=True):
    """Points of a wheel arch over (zc, yc) of radius r, from the sill at `bottom`, rear to front."""
    s = max(-1.0, min(1.0, (bottom - yc) / r))
    t0 = math.asin(s)
    steps = 9
    for i in range(steps + 1):
        a = math.pi - t0 - (math.pi - 2 * t0) * i / steps
        points.append((zc + r * math.cos(a), yc + r * math.sin(a)))


def lower_outline(c):
    half = c.length / 2
    ra = c.wheel_r + 0.07
    pts = [(-half + 0.05, c.bottom + 0.12)]
    pts.append((-half + 0.2, c.bottom))
    arch(pts, c.axles[0], c.wheel_y, ra, c.bottom)
    arch(pts, c.axles[1], c.wheel_y, ra, c.bottom)
    pts.append((half - 0.2, c.bottom))
    pts.append((half, c.bottom + 0.14))
    pts.append((half, c.hood_front - 0.08))
    pts.append((half - c.nose, c.hood_front))
    pts.append((c.cabin[1] + 0.1, c.belt))
    pts.append((-half + c.tail, c.belt))
    pts.append((-half, c.belt - 0.1))
    # Round the body's corners; the arches keep their shape.
    keep = set(range(2, 2 + 20))
    return chaikin(pts, 2, keep)


def cabin_outline(c):
    z0, z1, rear, front = c.cabin
    pts = [(z0, c.belt - 0.04), (z1, c.belt - 0.04), (z1 - front, c.roof), (z0 + rear, c.roof)]
    return chaikin(pts, 2, keep=(0, 1))


def lamp(mesh, centre, size):
    mesh.box(LENS, centre, size, bevel=0.03)


def car_body(c):
    body = Mesh("Body")
    half = c.length / 2
    hw = c.width / 2
    extrude_side(body, PAINT, lower_outline(c), hw, bevel=0.09)
    cab_hw = hw - 0.1
    cab = cabin_outline(c)
    extrude_side(body, PAINT, cab, cab_hw, bevel=0.07)
    z0, z1, rear, front = c.cabin
    # Side windows: the cabin's side, inset for the pillars, just proud of it; a pillar between them.
    win = [p for p in inset(cab, 0.09) if p[1] > c.belt + 0.02]
    for side in (-1, 1):
        x = side * (cab_hw + 0.004)
        body.flat(GLASS, [(x, y, z) for z, y in win], normal=(side, 0, 0)) if len(win) >= 3 else None
        bz = (z0 + rear + z1 - front) / 2
        body.box(PAINT, (side * (cab_hw + 0.006), (c.belt + c.roof) / 2, bz), (0.012, c.roof - c.belt - 0.05, 0.09))
    # Windscreen and rear window on the sloped faces.
    for (za, ya), (zb, yb), sign in (((z1 - 0.05, c.belt + 0.04), (z1 - front + 0.08, c.roof - 0.05), 1),
                                    ((z0 + 0.05, c.belt + 0.04), (z0 + rear - 0.06, c.roof - 0.05), -1)):
        if abs(zb - za) < 0.08:
            za, zb = z0 + 0.005 * sign, z0 + 0.005 * sign
        dz, dy = zb - za, yb - ya
        length = math.hypot(dz, dy) or 1
        nz, ny = sign * abs(dy) / length, abs(dz) / length
        off = 0.012
        w = cab_hw - 0.1
        pts = [(-w, ya + ny * off, za + nz * off), (w, ya + ny * off, za + nz * off),
               (w - 0.05, yb + ny * off, zb + nz * off), (-w + 0.05, yb + ny * off, zb + nz * off)]
        body.flat(GLASS, pts, normal=(0, ny, nz))
    # Bumpers, grille, lamp housings, mirrors, sills.
    for z, sign in ((half - 0.02, 1), (-half + 0.02, -1)):
        body.box(TRIM, (0, c.bottom + 0.12, z), (c.width - 0.06, 0.2, 0.16), bevel=0.06)
    body.box(TRIM, (0, (c.bottom + c.hood_front) / 2 + 0.04, half + 0.005), (c.head_x * 1.1, 0.16, 0.04), bevel=0.02)
    for side in (-1, 1):
        body.box(HOUSING, (side * c.head_x, c.lights_y, half - 0.02), (0.38, 0.18, 0.08), bevel=0.03)
        body.box(HOUSING, (side * (c.tail_x + c.reverse_x) / 2, c.lights_y, -half + 0.02),
                 (c.tail_x - c.reverse_x + 0.36, 0.16, 0.08), bevel=0.03)
        body.box(PAINT, (side * (cab_hw + 0.12), c.belt + 0.1, z1 - front + 0.05), (0.14, 0.1, 0.08), bevel=0.03)
        body.box(GLASS, (side * (cab_hw + 0.16), c.belt + 0.1, z1 - front + 0.01), (0.1, 0.07, 0.01))
    return body


def car_lamps(c):
    half = c.length / 2
    out = []
    for name, x, z, size in (("Headlight", c.head_x, half + 0.02, (0.32, 0.14, 0.04)),
                             ("Taillight", c.tail_x, -half - 0.02, (0.3, 0.12, 0.04)),
                             ("ReverseLight", c.reverse_x, -half - 0.02, (0.14, 0.1, 0.04))):
        for side, letter in ((-1, "L"), (1, "R")):
            m = Mesh(name + letter)
            lamp(m, (side * x, c.lights_y, z), size)
            out.append(m)
    return out


def wheel(radius, width=0.24):
    """A tyre round a bright rim: a dark dish behind five spokes and a hub, the face towards +x."""
    m = Mesh("Wheel")
    m.cylinder(RUBBER, (0, 0, 0), radius, width, axis="x", sides=28, bevel=0.06)
    face = width / 2 + 0.006
    m.cylinder(RIM, (0.005, 0, 0), radius * 0.64, width + 0.012, axis="x", sides=24, bevel=0.015)
    m.cylinder(DISH, (face + 0.001, 0, 0), radius * 0.54, 0.004, axis="x", sides=24)
    spoke = Mesh("Spoke")
    spoke.box(RIM, (0, radius * 0.34, 0), (0.024, radius * 0.42, radius * 0.16), bevel=0.008)
    for k in range(5):
        m.extend(spoke, offset=(face + 0.01, 0, 0), turn=pitch(72 * k))
    m.cylinder(CHROME, (face + 0.02, 0, 0), radius * 0.17, 0.03, axis="x", sides=16, bevel=0.008)
    return m


def extras(c, body):
    half = c.length / 2
    hw = c.width / 2
    if c.name == "Suv":
        for side in (-1, 1):
            body.box(CHROME, (side * (hw - 0.18), c.roof + 0.05, (c.cabin[0] + c.cabin[1]) / 2 - 0.1),
                     (0.05, 0.06, c.cabin[1] - c.cabin[0] - 0.6), bevel=0.02)
    if c.name == "Pickup":
        # The bed: walls and a tailgate over the rear of the body, a dark floor between them.
        bz0, bz1 = -half + 0.05, c.cabin[0] - 0.08
        for side in (-1, 1):
            body.box(PAINT, (side * (hw - 0.05), c.belt + 0.17, (bz0 + bz1) / 2), (0.1, 0.36, bz1 - bz0), bevel=0.03)
        body.box(PAINT, (0, c.belt + 0.17, bz0), (c.width, 0.36, 0.1), bevel=0.03)
        body.box(PAINT, (0, c.belt + 0.17, bz1), (c.width - 0.2, 0.36, 0.08), bevel=0.03)
        body.box(TRIM, (0, c.belt + 0.01, (bz0 + bz1) / 2), (c.width - 0.2, 0.02, bz1 - bz0 - 0.1))
    if c.name == "Sports":
        body.box(TRIM, (0, c.belt + 0.26, -half + 0.45), (c.width - 0.2, 0.04, 0.3), bevel=0.015)
        for side in (-1, 1):
            body.box(TRIM, (side * (hw - 0.4), c.belt + 0.13, -half + 0.45), (0.05, 0.24, 0.1))
        body.box(STRIPE, (0, c.hood_front + 0.025, half - c.nose - 0.4), (0.36, 0.012, 1.0))


CONE = Material("ConeOrange", srgb("#f48c06"), roughness=0.55)
WHITE = Material("White", srgb("#f1f1f1"), roughness=0.5)
RED = Material("Red", srgb("#d00000"), roughness=0.5)
KERB_RED = Material("KerbRed", srgb("#e63946"), roughness=0.75)
CONCRETE = Material("Concrete", srgb("#a7a49e"), roughness=0.9)
HAZARD = Material("Hazard", srgb("#f2c14e"), roughness=0.6)
DARK = Material("Dark", srgb("#3a3a3a"), roughness=0.8)
WOOD = Material("Wood", srgb("#b98b52"), roughness=0.85)
STEEL = Material("Steel", (1, 1, 1), metallic=0.6, roughness=0.45, tint=True)  # container paint
LAMP = Material("Amber", srgb("#ffba08"), roughness=0.3, emissive=srgb("#ffba08"))


def props():
    """The level props, each mesh round the origin of the template that draws it, standing on y = 0."""
    out = []
    cone = Mesh("Cone")
    cone.box(DARK, (0, 0.025, 0), (0.5, 0.05, 0.5), bevel=0.015)
    # A tapered stack of rings: orange, a white band, orange, rounded tip.
    rings = [(0.0, 0.2), (0.3, 0.155), (0.42, 0.135), (0.5, 0.12), (0.76, 0.06), (0.8, 0.03)]
    prev = None
    for k in range(len(rings) - 1):
        (y0, r0), (y1, r1) = rings[k], rings[k + 1]
        mat = WHITE if k == 1 else CONE
        frustum(cone, mat, 0.05 + y0, r0, 0.05 + y1, r1)
    out.append(cone)
    barrier = Mesh("Barrier")
    barrier.box(WHITE, (0, 0.55, 0), (2.0, 0.5, 0.16), bevel=0.04)
    for k in range(4):
        barrier.box(RED, (-0.75 + 0.5 * k, 0.55, 0), (0.25, 0.505, 0.165), bevel=0.03)
    for side in (-1, 1):
        barrier.box(DARK, (side * 0.85, 0.15, 0), (0.12, 0.3, 0.5), bevel=0.03)
        barrier.box(LAMP, (side * 0.85, 0.86, 0), (0.1, 0.1, 0.1), bevel=0.045)
    out.append(barrier)
    kerb = Mesh("Kerb")
    kerb.box(KERB_RED, (0, 0.3, 0), (1, 0.6, 0.3), bevel=0.05)
    kerb.box(WHITE, (0, 0.6, 0), (0.96, 0.012, 0.26))
    out.append(kerb)
    pillar = Mesh("Pillar")
    pillar.box(CONCRETE, (0, 1.6, 0), (0.6, 3.2, 0.6), bevel=0.04)
    for k in range(3):
        pillar.box(HAZARD if k % 2 == 0 else DARK, (0, 0.15 + 0.3 * k, 0), (0.62, 0.3, 0.62), bevel=0.02)
    out.append(pillar)
    container = Mesh("Container")
    w, h, l = 2.44, 2.59, 6.06
    container.box(STEEL, (0, h / 2, 0), (w, h, l), bevel=0.05)
    for k in range(15):  # the corrugation
        z = -l / 2 + 0.3 + k * (l - 0.6) / 14
        for side in (-1, 1):
            container.box(STEEL, (side * (w / 2 + 0.02), h / 2, z), (0.04, h - 0.25, 0.12))
    for side in (-1, 1):
        container.box(DARK, (side * 0.4, h / 2, -l / 2 - 0.02), (0.04, h - 0.3, 0.03))
        container.box(DARK, (side * 0.8, h / 2, -l / 2 - 0.02), (0.04, h - 0.3, 0.03))
    out.append(container)
    pallet = Mesh("Pallet")
    for k in range(5):
        pallet.box(WOOD, (-0.5 + 0.25 * k, 0.135, 0), (0.14, 0.03, 1.0))
    for k in range(3):
        pallet.box(WOOD, (0, 0.065, -0.42 + 0.42 * k), (1.2, 0.11, 0.1))
    pallet.box(Material("Load", srgb("#c9b79c"), roughness=0.9), (0, 0.55, 0), (1.05, 0.78, 0.9), bevel=0.04)
    out.append(pallet)
    return out


def frustum(mesh, material, y0, r0, y1, r1, sides=20):
    """The side of a cone cut between heights y0 and y1, smooth round, with a cap on top."""
    slope = (r0 - r1) / max(y1 - y0, 1e-6)
    lo, hi = [], []
    for k in range(sides + 1):
        a = 2 * math.pi * k / sides
        c, s_ = math.cos(a), math.sin(a)
        n = (s_, slope, c)
        lo.append(mesh.vertex(material, (s_ * r0, y0, c * r0), n))
        hi.append(mesh.vertex(material, (s_ * r1, y1, c * r1), n))
    for k in range(sides):
        mesh.tri(material, lo[k], lo[k + 1], hi[k + 1])
        mesh.tri(material, lo[k], hi[k + 1], hi[k])
    top = mesh.vertex(material, (0, y1, 0), (0, 1, 0))
    ring = [mesh.vertex(material, (math.sin(2 * math.pi * k / sides) * r1, y1, math.cos(2 * math.pi * k / sides) * r1),
                        (0, 1, 0)) for k in range(sides + 1)]
    for k in range(sides):
        mesh.tri(material, top, ring[k], ring[k + 1])


def write_cars():
    sizes = []
    for c in CARS:
        body = car_body(c)
        extras(c, body)
        lamps = car_lamps(c)
        nodes = [Node("Body", body)] + [Node(m.name, m) for m in lamps]
        nodes.append(Node("Wheel", wheel(c.wheel_r, 0.24 if c.name != "Suv" else 0.28)))
        path = os.path.join(OUT, c.name.lower() + ".glb")
        sizes.append((path, write_glb(path, nodes)))
    return sizes


TEMPLATES = os.path.join(REPO, "assets", "templates")  # read from here
WRITE_TEMPLATES = TEMPLATES  # written here: set from --out by main()


def save(path, t):
    scene_json.write(os.path.join(WRITE_TEMPLATES, os.path.basename(path)), t)
# The boxes and cylinders the models replace.
REPLACED = {"Cabin", "Roof", "Bumper", "RearBumper", "RackL", "RackR", "BedLeft", "BedRight", "Tailgate",
            "Spoiler", "Stripe", "Shell"}
LAMPS = {"HeadlightL", "HeadlightR", "TaillightL", "TaillightR", "ReverseLightL", "ReverseLightR"}


def renderer(obj):
    for comp in obj.get("components", []):
        if comp["type"] == "MeshRenderer":
            comp.setdefault("fields", {})
            return comp
    return None


def car_template(path, car):
    """The car's template drawn with its model: the body's box stays as its collider (given its size
    instead of a scale), the shell, lamps and wheels name the model's meshes, the boxes go."""
    t = scene_json.load(path)
    model = car.name.lower()
    kids = t["children"]
    body = next(k for k in kids if k["name"] == "Body")
    paint = "#ffffff"
    r = renderer(body)
    if r:
        paint = r["fields"].get("color", paint)
        body["components"].remove(r)
    if "scale" in body:
        for comp in body["components"]:
            if comp["type"] == "BoxCollider":
                comp.setdefault("fields", {})["size"] = body["scale"]
        del body["scale"]
    else:
        shell = next((k for k in kids if k["name"] == "Shell"), None)
        if shell:
            paint = renderer(shell)["fields"].get("color", paint)
    kids[:] = [k for k in kids if k["name"] not in REPLACED]
    at = kids.index(body) + 1
    kids.insert(at, {"name": "Shell", "components": [
        {"type": "MeshRenderer", "fields": {"model": model, "mesh": "Body", "color": paint}}]})
    for k in kids:
        if k["name"] in LAMPS:
            k.pop("position", None)
            k.pop("scale", None)
            fields = renderer(k)["fields"]
            fields.update({"model": model, "mesh": k["name"]})
            renderer(k)["fields"] = {key: fields[key] for key in ("model", "mesh", "color", "lit") if key in fields}
    wheels = next(k for k in kids if k["name"] == "Wheels")
    for w in wheels["children"]:
        holder = next(c for c in w["children"] if c["name"] == "Model")
        left = w["position"][0] < 0
        tyre = {"name": "Tyre", "components": [{"type": "MeshRenderer", "fields": {"model": model, "mesh": "Wheel"}}]}
        if left:
            tyre["rotation"] = [0, 180, 0]
        holder["children"] = [tyre]
    save(path, t)


def drawn_by_model(path, model, meshes, name="Model"):
    """A prop's template drawn by a model: every mesh renderer goes (an object left with nothing goes
    too), the colliders stay where they were, and one object draws `meshes`, each a (mesh, position,
    rotation, colour or None) under it."""
    t = scene_json.load(path)

    def strip(o):
        o["components"] = [c for c in o.get("components", []) if c["type"] != "MeshRenderer"]
        if not o["components"]:
            del o["components"]
        kids = [strip(c) for c in o.get("children", []) if c.get("name") != name]
        kids = [k for k in kids if k]
        if kids:
            o["children"] = kids
        else:
            o.pop("children", None)
        keep = "components" in o or "children" in o or o.get("tag")
        return o if keep else None

    t = strip(t) or {"name": t["name"]}
    parts = []
    for mesh, pos, rot, colour in meshes:
        fields = {"model": model, "mesh": mesh}
        if colour:
            fields["color"] = colour
        part = {"name": mesh if len(meshes) == 1 else "%s%d" % (mesh, len(parts)),
                "components": [{"type": "MeshRenderer", "fields": fields}]}
        if any(pos):
            part["position"] = list(pos)
        if any(rot):
            part["rotation"] = list(rot)
        parts.append(part)
    holder = {"name": name, "children": parts} if len(parts) > 1 else dict(parts[0], name=name)
    t.setdefault("children", []).append(holder)
    save(path, t)


def new_template(path, name, collider_size, collider_centre, model, mesh, colour=None):
    fields = {"model": model, "mesh": mesh}
    if colour:
        fields["color"] = colour
    t = {"name": name, "children": [
        {"name": "Block", "position": list(collider_centre),
         "components": [{"type": "BoxCollider", "fields": {"size": list(collider_size)}}]},
        {"name": "Model", "components": [{"type": "MeshRenderer", "fields": fields}]}]}
    save(path, t)


def write_props():
    path = os.path.join(OUT, "props.glb")
    size = write_glb(path, [Node(m.name, m) for m in props()])
    T = lambda n: os.path.join(TEMPLATES, n + ".json")
    drawn_by_model(T("GameplayCone"), "props", [("Cone", (0, 0, 0), (0, 0, 0), None)])
    drawn_by_model(T("GameplayBarrier"), "props", [("Barrier", (0, 0, 0), (0, 0, 0), None)])
    drawn_by_model(T("GameplayKerb"), "props", [("Kerb", (0, 0, 0), (0, 0, 0), None)])
    for name, colour in (("Grey", "#adb5bd"), ("White", "#e9ecef"), ("Teal", "#2a9d8f")):
        wheels = [("Wheel", (x, 0.35, z), (0, 180 if x < 0 else 0, 0), None) for x in (-0.8, 0.8) for z in (1.4, -1.4)]
        drawn_by_model(T("GameplayParked" + name), "sedan", [("Body", (0, -0.11, 0), (0, 0, 0), colour)] + wheels)
    new_template(T("GameplayPillar"), "GameplayPillar", (0.6, 3.2, 0.6), (0, 1.6, 0), "props", "Pillar")
    for colour, paint in (("Blue", "#1d6fa3"), ("Red", "#c44536"), ("Green", "#2a9d8f"), ("Yellow", "#e9b949")):
        new_template(T("GameplayContainer" + colour), "GameplayContainer" + colour, (2.44, 2.59, 6.06),
                     (0, 1.295, 0), "props", "Container", paint)
    new_template(T("GameplayPallet"), "GameplayPallet", (1.2, 0.95, 1.0), (0, 0.475, 0), "props", "Pallet")
    return [(path, size)]


def main():
    global OUT, WRITE_TEMPLATES
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=REPO, help="the folder that holds assets/ (default: this repository)")
    args = parser.parse_args()
    OUT = os.path.join(args.out, "assets", "models")
    WRITE_TEMPLATES = os.path.join(args.out, "assets", "templates")
    os.makedirs(OUT, exist_ok=True)
    os.makedirs(WRITE_TEMPLATES, exist_ok=True)
    written = write_cars() + write_props()
    for c in CARS:
        car_template(os.path.join(TEMPLATES, "GameplayCar%s.json" % c.name), c)
    for path, size in written:
        print("wrote %s (%d bytes)" % (path, size))


if __name__ == "__main__":
    main()

"""Plain mesh code for the model generators: shapes built in the engine's frame (x right, y up, z
forward, metres), gathered per material, and written as binary glTF 2.0 (.glb).

glTF is right-handed with the model's front along +z, so its x points to the model's left: the writer
mirrors x and turns each triangle's winding round, and the engine's reader does the same in reverse.
"""

import json
import math
import struct


class Material:
    def __init__(self, name, color, metallic=0.0, roughness=0.6, emissive=(0, 0, 0), tint=False):
        self.name = name
        self.color = color  # linear rgb(a)
        self.metallic = metallic
        self.roughness = roughness
        self.emissive = emissive
        self.tint = tint

    def gltf(self):
        c = list(self.color) + [1.0] * (4 - len(self.color))
        out = {
            "name": self.name,
            "pbrMetallicRoughness": {
                "baseColorFactor": [round(v, 4) for v in c],
                "metallicFactor": self.metallic,
                "roughnessFactor": self.roughness,
            },
        }
        if any(self.emissive):
            out["emissiveFactor"] = [round(v, 4) for v in self.emissive]
        if self.tint:
            out["extras"] = {"tint": True}
        return out


def srgb(hex_colour):
    """A colour picked on screen (gamma-encoded, as the scenes give them) as linear light."""
    h = hex_colour.lstrip("#")
    return tuple((int(h[i:i + 2], 16) / 255.0) ** 2 for i in (0, 2, 4))


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, k):
    return (a[0] * k, a[1] * k, a[2] * k)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    n = math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2])
    return (0.0, 1.0, 0.0) if n < 1e-9 else (a[0] / n, a[1] / n, a[2] / n)


class Mesh:
    """Triangles per material. Front faces wind counter-clockwise seen from outside (engine frame)."""

    def __init__(self, name):
        self.name = name
        self.parts = {}  # material -> (positions, normals, indices)

    def _part(self, material):
        return self.parts.setdefault(material, ([], [], []))

    def vertex(self, material, p, n):
        pos, nor, _ = self._part(material)
        pos.append(p)
        nor.append(norm(n))
        return len(pos) - 1

    def tri(self, material, a, b, c):
        """A triangle turned so that its front is the side its vertex normals point to."""
        pos, nor, idx = self._part(material)
        face = cross(sub(pos[c], pos[a]), sub(pos[b], pos[a]))
        hint = add(add(nor[a], nor[b]), nor[c])
        if face[0] * hint[0] + face[1] * hint[1] + face[2] * hint[2] < 0:
            b, c = c, b
        idx.extend((a, b, c))

    def flat(self, material, pts, normal=None):
        """A flat convex polygon, counter-clockwise seen from its front (or facing `normal`)."""
        n = normal or norm(cross(sub(pts[2], pts[0]), sub(pts[1], pts[0])))
        ids = [self.vertex(material, p, n) for p in pts]
        for i in range(1, len(ids) - 1):
            self.tri(material, ids[0], ids[i], ids[i + 1])

    def extend(self, other, offset=(0, 0, 0), turn=None):
        """Another mesh's triangles, turned by `turn` (a 3x3 row-major matrix) and moved by `offset`."""
        for material, (pos, nor, idx) in other.parts.items():
            base = len(self._part(material)[0])
            for p, n in zip(pos, nor):
                if turn:
                    p, n = apply(turn, p), apply(turn, n)
                self.vertex(material, add(p, offset), n)
            self._part(material)[2].extend(i + base for i in idx)

    def box(self, material, centre, size, bevel=0.0, steps=2):
        rounded_box(self, material, centre, size, bevel, steps)

    def cylinder(self, material, centre, radius, length, axis="x", sides=20, caps=True, bevel=0.0):
        cylinder(self, material, centre, radius, length, axis, sides, caps, bevel)


def apply(m, v):
    return (m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2])


def yaw(degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    # Engine rotation about +y by `degrees` (left-handed: +z turns towards +x).
    return (c, 0, s, 0, 1, 0, -s, 0, c)


def pitch(degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    # About +x: +y turns towards +z.
    return (1, 0, 0, 0, c, -s, 0, s, c)


def rounded_box(mesh, material, centre, size, bevel, steps):
    """A box whose edges and corners are rounded by `bevel` metres, with smooth normals there."""
    h = [s * 0.5 for s in size]
    r = min(bevel, *[x * 0.999 for x in h])
    inner = [x - r for x in h]

    def coords(a):
        if r <= 0:
            return [-h[a], h[a]]
        arc = [-inner[a] - r * math.cos(math.pi / 2 * i / steps) for i in range(steps + 1)]
        arc = [-h[a]] + [-inner[a] - r * (1 - math.sin(math.pi / 2 * i / steps)) for i in range(1, steps + 1)]
        return arc + [-x for x in reversed(arc)]

    def point(q):
        c = [max(-inner[i], min(inner[i], q[i])) for i in range(3)]
        d = [q[i] - c[i] for i in range(3)]
        n = norm(d)
        p = [c[i] + n[i] * r for i in range(3)] if r > 0 else list(q)
        return add(tuple(p), centre), n

    # Each face: a grid over the two other axes, its rows and columns counter-clockwise from outside.
    for axis in range(3):
        for sign in (-1, 1):
            u, v = (axis + 1) % 3, (axis + 2) % 3
            if sign < 0:
                u, v = v, u
            us, vs = coords(u), coords(v)
            grid = []
            for b in vs:
                row = []
                for a in us:
                    q = [0.0, 0.0, 0.0]
                    q[axis] = sign * h[axis]
                    q[u], q[v] = a, b
                    p, n = point(q)
                    if r <= 0:
                        n = [0.0, 0.0, 0.0]
                        n[axis] = float(sign)
                        n = tuple(n)
                    row.append(mesh.vertex(material, p, n))
                grid.append(row)
            for j in range(len(vs) - 1):
                for i in range(len(us) - 1):
                    a, b, c, d = grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j + 1][i]
                    mesh.tri(material, a, c, b)
                    mesh.tri(material, a, d, c)


def cylinder(mesh, material, centre, radius, length, axis, sides, caps, bevel):
    """A cylinder along `axis` ("x", "y" or "z"), with its rims rounded by `bevel`."""
    def place(a, rr, t):
        # a: angle, rr: radius, t: along the axis
        c, s = math.cos(a), math.sin(a)
        if axis == "x":
            return (t, c * rr, s * rr), (0, c, s)
        if axis == "y":
            return (s * rr, t, c * rr), (s, 0, c)
        return (c * rr, s * rr, t), (c, s, 0)

    along = {"x": (1, 0, 0), "y": (0, 1, 0), "z": (0, 0, 1)}[axis]
    half = length * 0.5
    b = min(bevel, half * 0.9, radius * 0.9)
    # The profile from one end to the other: (radius, along, normal radial part, normal axial part).
    profile = []
    if b > 0:
        for i in range(3):
            ang = math.pi / 2 * i / 2
            profile.append((radius - b + b * math.sin(ang), -half + b - b * math.cos(ang), math.sin(ang), -math.cos(ang)))
        for i in range(3):
            ang = math.pi / 2 * i / 2
            profile.append((radius - b * (1 - math.cos(ang)), half - b + b * math.sin(ang), math.cos(ang), math.sin(ang)))
    else:
        profile = [(radius, -half, 1, 0), (radius, half, 1, 0)]
    rings = []
    for rr, t, nr, nt in profile:
        ring = []
        for k in range(sides + 1):
            a = 2 * math.pi * k / sides
            p, radial = place(a, rr, t)
            n = add(mul(radial, nr), mul(along, nt))
            ring.append(mesh.vertex(material, add(p, centre), n))
        rings.append(ring)
    # Winding: which way round counts as outward depends on the axis's handedness.
    flip = axis == "y"
    for j in range(len(rings) - 1):
        for k in range(sides):
            a, bb, c, d = rings[j][k], rings[j][k + 1], rings[j + 1][k + 1], rings[j + 1][k]
            if flip:
                mesh.tri(material, a, c, bb)
                mesh.tri(material, a, d, c)
            else:
                mesh.tri(material, a, bb, c)
                mesh.tri(material, a, c, d)
    if caps:
        for end, sign in ((-half, -1), (half, 1)):
            rr = profile[0][0] if sign < 0 else profile[-1][0]
            n = mul(along, sign)
            centre_id = mesh.vertex(material, add(place(0, 0, end)[0], centre), n)
            ring = [mesh.vertex(material, add(place(2 * math.pi * k / sides, rr, end)[0], centre), n)
                    for k in range(sides + 1)]
            for k in range(sides):
                if (sign > 0) != flip:
                    mesh.tri(material, centre_id, ring[k + 1], ring[k])
                else:
                    mesh.tri(material, centre_id, ring[k], ring[k + 1])


def loft(mesh, material, sections, closed_ends=True, corner=0.08, steps=2):
    """A body through cross-sections along z: each (z, half width, bottom, top, corner radius or None),
    the section a rounded rectangle in x-y. Normals are smooth round each section and along z."""
    rings = []
    for z, hw, y0, y1, *rest in sections:
        rc = rest[0] if rest else corner
        rc = min(rc, hw * 0.99, (y1 - y0) * 0.49)
        pts = []
        # Counter-clockwise seen from +z... the outline starts at the bottom middle and goes round.
        centres = [(hw - rc, y0 + rc, -math.pi / 2), (hw - rc, y1 - rc, 0), (-hw + rc, y1 - rc, math.pi / 2),
                   (-hw + rc, y0 + rc, math.pi)]
        for cx, cy, start in centres:
            for i in range(steps + 1):
                a = start + math.pi / 2 * i / steps
                pts.append((cx + rc * math.cos(a), cy + rc * math.sin(a), math.cos(a), math.sin(a)))
        rings.append((z, pts))
    ids = []
    for idx, (z, pts) in enumerate(rings):
        # The normal also leans along z where the body narrows or drops between sections.
        zp = rings[max(idx - 1, 0)][0]
        zn = rings[min(idx + 1, len(rings) - 1)][0]
        row = []
        for k, (x, y, nx, ny) in enumerate(pts):
            xp, yp = rings[max(idx - 1, 0)][1][k][:2]
            xn, yn = rings[min(idx + 1, len(rings) - 1)][1][k][:2]
            dz = (zn - zp) or 1.0
            # The slope of the surface along z, taken across the neighbouring sections.
            slope = ((xn - xp) * nx + (yn - yp) * ny) / dz
            row.append(mesh.vertex(material, (x, y, z), (nx, ny, -slope)))
        ids.append(row)
    n = len(rings[0][1])
    for j in range(len(ids) - 1):
        for k in range(n):
            a, b = ids[j][k], ids[j][(k + 1) % n]
            c, d = ids[j + 1][(k + 1) % n], ids[j + 1][k]
            mesh.tri(material, a, b, c)
            mesh.tri(material, a, c, d)
    if closed_ends:
        for (z, pts), sign in ((rings[0], -1), (rings[-1], 1)):
            cy = sum(p[1] for p in pts) / len(pts)
            c = mesh.vertex(material, (0, cy, z), (0, 0, sign))
            ring = [mesh.vertex(material, (p[0], p[1], z), (0, 0, sign)) for p in pts]
            for k in range(n):
                if sign > 0:
                    mesh.tri(material, c, ring[(k + 1) % n], ring[k])
                else:
                    mesh.tri(material, c, ring[k], ring[(k + 1) % n])


def chaikin(points, rounds=2, keep=()):
    """Corner cutting round a closed outline: each pass replaces a corner by two points a quarter in
    along its edges, which rounds every corner but those whose indices are in `keep`."""
    pts = [(p, i in keep) for i, p in enumerate(points)]
    for _ in range(rounds):
        out = []
        n = len(pts)
        for i in range(n):
            (a, ka), (b, kb) = pts[i], pts[(i + 1) % n]
            if ka:
                out.append((a, True))
            else:
                pa = pts[i - 1][0]
                out.append(((0.75 * a[0] + 0.25 * pa[0], 0.75 * a[1] + 0.25 * pa[1]), False))
                out.append(((0.75 * a[0] + 0.25 * b[0], 0.75 * a[1] + 0.25 * b[1]), False))
        pts = out
    # Drop the doubled points that cutting leaves on straight runs.
    clean = []
    for p, _ in pts:
        if not clean or abs(p[0] - clean[-1][0]) + abs(p[1] - clean[-1][1]) > 1e-4:
            clean.append(p)
    return clean


def _area(poly):
    return 0.5 * sum(poly[i][0] * poly[(i + 1) % len(poly)][1] - poly[(i + 1) % len(poly)][0] * poly[i][1]
                     for i in range(len(poly)))


def outline_normals(poly):
    """Outward unit normals at each point of a closed 2D outline."""
    ccw = _area(poly) > 0
    out = []
    n = len(poly)
    for i in range(n):
        a, b = poly[i - 1], poly[(i + 1) % n]
        tx, ty = b[0] - a[0], b[1] - a[1]
        nx, ny = (ty, -tx) if ccw else (-ty, tx)
        length = math.hypot(nx, ny) or 1.0
        out.append((nx / length, ny / length))
    return out


def inset(poly, d):
    normals = outline_normals(poly)
    return [(p[0] - n[0] * d, p[1] - n[1] * d) for p, n in zip(poly, normals)]


def triangulate(poly):
    """Ear clipping of a simple polygon; returns index triples."""
    idx = list(range(len(poly)))
    if _area(poly) < 0:
        idx.reverse()
    tris = []

    def inside(p, a, b, c):
        def s(p1, p2, p3):
            return (p1[0] - p3[0]) * (p2[1] - p3[1]) - (p2[0] - p3[0]) * (p1[1] - p3[1])
        d1, d2, d3 = s(p, a, b), s(p, b, c), s(p, c, a)
        return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))

    guard = 0
    while len(idx) > 3 and guard < 10000:
        guard += 1
        n = len(idx)
        for k in range(n):
            i0, i1, i2 = idx[k - 1], idx[k], idx[(k + 1) % n]
            a, b, c = poly[i0], poly[i1], poly[i2]
            if (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) <= 1e-12:
                continue
            if any(inside(poly[j], a, b, c) for j in idx if j not in (i0, i1, i2)):
                continue
            tris.append((i0, i1, i2))
            idx.pop(k)
            break
        else:
            break
    if len(idx) == 3:
        tris.append(tuple(idx))
    return tris


def extrude_side(mesh, material, outline, half_width, bevel=0.04, centre_x=0.0):
    """A solid from a side outline in (z, y), spanning x = centre_x -/+ half_width, its edges chamfered
    by `bevel`: the band round the outline, the chamfers, and the two flat sides."""
    normals = outline_normals(outline)
    inner = inset(outline, bevel)
    n = len(outline)
    hw = half_width - bevel
    # The band.
    ring = {}
    for side in (-1, 1):
        ring[side] = [mesh.vertex(material, (centre_x + side * hw, p[1], p[0]), (0, nn[1], nn[0]))
                      for p, nn in zip(outline, normals)]
    for i in range(n):
        j = (i + 1) % n
        a, b, c, d = ring[-1][i], ring[-1][j], ring[1][j], ring[1][i]
        mesh.tri(material, a, b, c)
        mesh.tri(material, a, c, d)
    for side in (-1, 1):
        # Chamfer from the band's edge to the inset side face.
        outer = [mesh.vertex(material, (centre_x + side * hw, p[1], p[0]), norm((side * 0.7, nn[1], nn[0])))
                 for p, nn in zip(outline, normals)]
        flat = [mesh.vertex(material, (centre_x + side * half_width, p[1], p[0]), norm((side * 0.7, nn[1], nn[0])))
                for p, nn in zip(inner, normals)]
        for i in range(n):
            j = (i + 1) % n
            mesh.tri(material, outer[i], outer[j], flat[j])
            mesh.tri(material, outer[i], flat[j], flat[i])
        face = [mesh.vertex(material, (centre_x + side * half_width, p[1], p[0]), (side, 0, 0)) for p in inner]
        for a, b, c in triangulate(inner):
            mesh.tri(material, face[a], face[b], face[c])


class Node:
    def __init__(self, name, mesh=None, translation=(0, 0, 0), children=()):
        self.name = name
        self.mesh = mesh
        self.translation = translation
        self.children = list(children)


def write_glb(path, nodes, materials_order=None):
    """Writes the node trees (each Node's mesh, if any) as one .glb file. Returns its size in bytes."""
    meshes, mesh_index, materials, material_index = [], {}, [], {}
    flat_nodes = []

    def visit(node):
        i = len(flat_nodes)
        flat_nodes.append(None)
        kids = [visit(c) for c in node.children]
        entry = {"name": node.name}
        if any(node.translation):
            t = node.translation
            entry["translation"] = [round(-t[0], 5), round(t[1], 5), round(t[2], 5)]
        if kids:
            entry["children"] = kids
        if node.mesh is not None:
            if id(node.mesh) not in mesh_index:
                mesh_index[id(node.mesh)] = len(meshes)
                meshes.append(node.mesh)
            entry["mesh"] = mesh_index[id(node.mesh)]
        flat_nodes[i] = entry
        return i

    roots = [visit(n) for n in nodes]
    blob = bytearray()
    views, accessors, gltf_meshes = [], [], []

    def view(data, target):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob.extend(data)
        return len(views) - 1

    for mesh in meshes:
        prims = []
        for material, (pos, nor, idx) in mesh.parts.items():
            if not idx:
                continue
            if material.name not in material_index:
                material_index[material.name] = len(materials)
                materials.append(material)
            p = [(-x, y, z) for x, y, z in pos]
            n = [(-x, y, z) for x, y, z in nor]
            fix = []
            for t in range(0, len(idx), 3):
                fix.extend((idx[t], idx[t + 2], idx[t + 1]))
            pv = view(b"".join(struct.pack("<3f", *v) for v in p), 34962)
            nv = view(b"".join(struct.pack("<3f", *v) for v in n), 34962)
            big = len(p) > 65535
            iv = view(b"".join(struct.pack("<I" if big else "<H", i) for i in fix), 34963)
            lo = [min(v[k] for v in p) for k in range(3)]
            hi = [max(v[k] for v in p) for k in range(3)]
            accessors.append({"bufferView": pv, "componentType": 5126, "count": len(p), "type": "VEC3",
                              "min": [round(v, 5) for v in lo], "max": [round(v, 5) for v in hi]})
            accessors.append({"bufferView": nv, "componentType": 5126, "count": len(n), "type": "VEC3"})
            accessors.append({"bufferView": iv, "componentType": 5125 if big else 5123, "count": len(fix),
                              "type": "SCALAR"})
            a = len(accessors)
            prims.append({"attributes": {"POSITION": a - 3, "NORMAL": a - 2}, "indices": a - 1,
                          "material": material_index[material.name]})
        gltf_meshes.append({"name": mesh.name, "primitives": prims})

    doc = {
        "asset": {"version": "2.0", "generator": "kerbside scripts/gen_models.py"},
        "scene": 0,
        "scenes": [{"nodes": roots}],
        "nodes": flat_nodes,
        "meshes": gltf_meshes,
        "materials": [m.gltf() for m in materials],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob)}],
    }
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * ((4 - len(text) % 4) % 4)
    while len(blob) % 4:
        blob.append(0)
    total = 12 + 8 + len(text) + 8 + len(blob)
    out = struct.pack("<4sII", b"glTF", 2, total)
    out += struct.pack("<I4s", len(text), b"JSON") + text
    out += struct.pack("<I4s", len(blob), b"BIN\x00") + bytes(blob)
    with open(path, "wb") as f:
        f.write(out)
    return total

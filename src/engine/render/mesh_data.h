#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace ks {

// What a model's material gives each of its vertices (model.h): metallic and roughness 0..1, how much
// the renderer's colour paints the vertex (1 for body paint and for primitives), and linear emissive light.
struct VertexSurface {
    float metallic = 0, roughness = 0.6f, tint = 1;
    Vector3 emissive;
};

// Triangles in the engine's left-handed frame (x right, y up, z forward). Front faces wind
// counter-clockwise as seen from outside, normals point outwards, uv (0,0) is a face's bottom-left.
struct MeshData {
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;
    // Optional, one per vertex or none: linear base colours (white without) and surfaces (the
    // VertexSurface defaults without), which models carry and primitives do not.
    std::vector<Color> colors;
    std::vector<VertexSurface> surfaces;
};

enum class Primitive { Cube, Sphere, Cylinder, Plane, Capsule, Quad };

// The built-in shapes, centred on the origin: cube 1x1x1; sphere of diameter 1; cylinder and capsule of
// diameter 1 and height 2 along y; plane 10x10 in x-z facing +y; quad 1x1 in x-y facing -z.
MeshData makePrimitive(Primitive primitive);

} // namespace ks

#include "engine/render/mesh_data.h"

#include <cmath>

namespace ks {
namespace {

constexpr float kTwoPi = 2.0f * mathf::PI;

class MeshBuilder {
public:
    std::uint32_t vertex(Vector3 p, Vector3 n, Vector2 uv) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(n);
        mesh.uvs.push_back(uv);
        return static_cast<std::uint32_t>(mesh.positions.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }

    // A (columns+1) x (rows+1) vertex grid whose columns run rightwards and rows upwards as seen from
    // outside, so (i,j) (i+1,j) (i+1,j+1) winds counter-clockwise. `at` gives position and normal;
    // triangles that collapse at a pole are left out.
    template <class At> void grid(int columns, int rows, At at) {
        std::uint32_t first = static_cast<std::uint32_t>(mesh.positions.size());
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= columns; ++i) {
                float u = static_cast<float>(i) / columns, v = static_cast<float>(j) / rows;
                Vector3 p, n;
                at(u, v, p, n);
                vertex(p, n, {u, v});
            }
        auto index = [&](int i, int j) { return first + static_cast<std::uint32_t>(j * (columns + 1) + i); };
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                std::uint32_t a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1),
                              d = index(i, j + 1);
                if (!same(a, b)) triangle(a, b, c);
                if (!same(c, d)) triangle(a, c, d);
            }
    }

    // A quad facing `normal`; `right` and `up` are its half-extents as seen from outside.
    void face(Vector3 centre, Vector3 normal, Vector3 right, Vector3 up) {
        std::uint32_t a = vertex(centre - right - up, normal, {0, 0});
        std::uint32_t b = vertex(centre + right - up, normal, {1, 0});
        std::uint32_t c = vertex(centre + right + up, normal, {1, 1});
        std::uint32_t d = vertex(centre - right + up, normal, {0, 1});
        triangle(a, b, c);
        triangle(a, c, d);
    }

    // A disc of radius r at height y facing up (+y) or down.
    void cap(float y, float r, bool facingUp, int segments) {
        Vector3 n{0, facingUp ? 1.0f : -1.0f, 0};
        std::uint32_t centre = vertex({0, y, 0}, n, {0.5f, 0.5f});
        std::uint32_t first = static_cast<std::uint32_t>(mesh.positions.size());
        for (int i = 0; i <= segments; ++i) {
            float a = kTwoPi * i / segments;
            float s = std::sin(a), c = std::cos(a);
            vertex({r * s, y, -r * c}, n, {0.5f + 0.5f * s, 0.5f + (facingUp ? -0.5f : 0.5f) * c});
        }
        for (int i = 0; i < segments; ++i) {
            std::uint32_t a = first + i, b = first + i + 1;
            if (facingUp)
                triangle(centre, a, b);
            else
                triangle(centre, b, a);
        }
    }

    MeshData mesh;

private:
    bool same(std::uint32_t a, std::uint32_t b) const { return mesh.positions[a] == mesh.positions[b]; }
};

// Seen from outside, longitude a (0..1) runs rightwards starting at -z: x = sin, z = -cos.
Vector3 around(float a) {
    return {std::sin(kTwoPi * a), 0, -std::cos(kTwoPi * a)};
}

MeshData cube() {
    MeshBuilder b;
    const Vector3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
    b.face(-z, {0, 0, -1}, x, y);
    b.face(z, {0, 0, 1}, -x, y);
    b.face(x, {1, 0, 0}, z, y);
    b.face(-x, {-1, 0, 0}, -z, y);
    b.face(y, {0, 1, 0}, x, z);
    b.face(-y, {0, -1, 0}, x, -z);
    return std::move(b.mesh);
}

MeshData sphere() {
    MeshBuilder b;
    b.grid(32, 20, [](float u, float v, Vector3& p, Vector3& n) {
        float lat = (v - 0.5f) * mathf::PI;
        Vector3 ring = around(u) * std::cos(lat);
        n = {ring.x, std::sin(lat), ring.z};
        if (v == 0.0f || v == 1.0f) n = {0, v == 0.0f ? -1.0f : 1.0f, 0}; // exact poles so the seams close
        p = n * 0.5f;
    });
    return std::move(b.mesh);
}

MeshData cylinder() {
    MeshBuilder b;
    constexpr int segments = 32;
    b.grid(segments, 1, [](float u, float v, Vector3& p, Vector3& n) {
        n = around(u);
        p = n * 0.5f + Vector3{0, v * 2.0f - 1.0f, 0};
    });
    b.cap(1.0f, 0.5f, true, segments);
    b.cap(-1.0f, 0.5f, false, segments);
    return std::move(b.mesh);
}

MeshData capsule() {
    // A sphere split at the equator, its halves pushed 0.5 apart: the band between them is the tube.
    MeshBuilder b;
    constexpr int half = 10;
    b.grid(32, 2 * half + 1, [](float u, float v, Vector3& p, Vector3& n) {
        int row = static_cast<int>(std::lround(v * (2 * half + 1)));
        bool top = row > half;
        float lat = (top ? row - 1 - half : row - half) * (0.5f * mathf::PI / half);
        Vector3 ring = around(u) * std::cos(lat);
        n = {ring.x, std::sin(lat), ring.z};
        if (row == 0 || row == 2 * half + 1) n = {0, top ? 1.0f : -1.0f, 0};
        p = n * 0.5f + Vector3{0, top ? 0.5f : -0.5f, 0};
    });
    // The grid's uvs are spaced by row; stretch v by height instead so textures do not squash on the tube.
    for (std::size_t i = 0; i < b.mesh.uvs.size(); ++i)
        b.mesh.uvs[i].y = (b.mesh.positions[i].y + 1.0f) * 0.5f;
    return std::move(b.mesh);
}

MeshData plane() {
    MeshBuilder b;
    b.grid(10, 10, [](float u, float v, Vector3& p, Vector3& n) {
        p = {u * 10.0f - 5.0f, 0, v * 10.0f - 5.0f};
        n = {0, 1, 0};
    });
    return std::move(b.mesh);
}

MeshData quad() {
    MeshBuilder b;
    b.face({}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
    return std::move(b.mesh);
}

} // namespace

MeshData makePrimitive(Primitive primitive) {
    switch (primitive) {
    case Primitive::Cube:
        return cube();
    case Primitive::Sphere:
        return sphere();
    case Primitive::Cylinder:
        return cylinder();
    case Primitive::Plane:
        return plane();
    case Primitive::Capsule:
        return capsule();
    case Primitive::Quad:
        return quad();
    }
    return {};
}

} // namespace ks

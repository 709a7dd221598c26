#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <tuple>

#include "engine/render/mesh_data.h"

namespace ks {
namespace {

struct PrimitiveCase {
    const char* name;
    Primitive primitive;
    Vector3 min, max;
    bool closed;
    float volume; // of the closed shape, 0 for open ones
};

const PrimitiveCase kCases[] = {
    {"cube", Primitive::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, 1.0f},
    {"sphere", Primitive::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, mathf::PI / 6},
    {"cylinder", Primitive::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true, mathf::PI * 0.25f * 2},
    {"capsule",
     Primitive::Capsule,
     {-0.5f, -1, -0.5f},
     {0.5f, 1, 0.5f},
     true,
     mathf::PI * 0.25f + mathf::PI / 6},
    {"plane", Primitive::Plane, {-5, 0, -5}, {5, 0, 5}, false, 0},
    {"quad", Primitive::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false, 0},
};

void PrintTo(const PrimitiveCase& c, std::ostream* os) {
    *os << c.name;
}

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};
class ClosedPrimitiveTest : public PrimitiveTest {};

TEST_P(PrimitiveTest, SizeAndVertexData) {
    const PrimitiveCase& c = GetParam();
    MeshData m = makePrimitive(c.primitive);
    ASSERT_FALSE(m.positions.empty());
    EXPECT_EQ(m.normals.size(), m.positions.size());
    EXPECT_EQ(m.uvs.size(), m.positions.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    Vector3 lo = m.positions[0], hi = m.positions[0];
    for (const Vector3& p : m.positions) {
        lo = Vector3::min(lo, p);
        hi = Vector3::max(hi, p);
    }
    EXPECT_TRUE(Vector3::approxEqual(lo, c.min, 1e-5f)) << lo.x << " " << lo.y << " " << lo.z;
    EXPECT_TRUE(Vector3::approxEqual(hi, c.max, 1e-5f)) << hi.x << " " << hi.y << " " << hi.z;
    for (std::uint32_t i : m.indices)
        ASSERT_LT(i, m.positions.size());
    for (const Vector3& n : m.normals)
        EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
    for (const Vector2& uv : m.uvs) {
        EXPECT_GE(uv.x, 0.0f);
        EXPECT_LE(uv.x, 1.0f);
        EXPECT_GE(uv.y, 0.0f);
        EXPECT_LE(uv.y, 1.0f);
    }
}

// Counter-clockwise seen from outside in a left-handed frame means (c - a) x (b - a) points outwards,
// along the vertex normals; and outwards means away from the centre for these convex shapes.
TEST_P(PrimitiveTest, FrontFacesWindCounterClockwiseFromOutside) {
    const PrimitiveCase& c = GetParam();
    MeshData m = makePrimitive(c.primitive);
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        std::uint32_t ia = m.indices[t], ib = m.indices[t + 1], ic = m.indices[t + 2];
        const Vector3 &a = m.positions[ia], &b = m.positions[ib], &cc = m.positions[ic];
        Vector3 face = Vector3::cross(cc - a, b - a);
        ASSERT_GT(face.magnitude(), 1e-7f) << c.name << ": degenerate triangle " << t / 3;
        Vector3 n = m.normals[ia] + m.normals[ib] + m.normals[ic];
        EXPECT_GT(Vector3::dot(face, n), 0.0f) << c.name << ": triangle " << t / 3 << " winds backwards";
        Vector3 centroid = (a + b + cc) / 3.0f;
        if (c.closed) {
            EXPECT_GT(Vector3::dot(n, centroid), 0.0f) << c.name << ": normal points inwards";
        }
    }
}

TEST_P(ClosedPrimitiveTest, WatertightWithTheShapesVolume) {
    const PrimitiveCase& c = GetParam();
    MeshData m = makePrimitive(c.primitive);
    // Seams duplicate vertices for their uvs, so edges are matched by position.
    auto key = [](Vector3 p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    using Key = decltype(key(Vector3{}));
    std::map<std::pair<Key, Key>, int> directed;
    double volume = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        Vector3 p[3] = {m.positions[m.indices[t]], m.positions[m.indices[t + 1]],
                        m.positions[m.indices[t + 2]]};
        for (int e = 0; e < 3; ++e)
            ++directed[{key(p[e]), key(p[(e + 1) % 3])}];
        volume += Vector3::dot(p[0], Vector3::cross(p[2], p[1])) / 6.0;
    }
    // Every edge is used once in each direction: no holes, no flipped neighbours.
    for (const auto& [edge, count] : directed) {
        ASSERT_EQ(count, 1) << c.name << ": an edge is used twice in one direction";
        auto reverse = directed.find({edge.second, edge.first});
        ASSERT_NE(reverse, directed.end()) << c.name << ": an edge has no neighbour";
    }
    EXPECT_NEAR(volume, c.volume, c.volume * 0.02) << c.name;
}

auto caseName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveTest, ::testing::ValuesIn(kCases), caseName);
// The first four are the closed solids.
INSTANTIATE_TEST_SUITE_P(Solids, ClosedPrimitiveTest, ::testing::ValuesIn(kCases, kCases + 4), caseName);

TEST(PrimitiveFacing, PlaneFacesUpAndQuadFacesTheCamera) {
    for (const Vector3& n : makePrimitive(Primitive::Plane).normals)
        EXPECT_EQ(n, Vector3::up());
    // A camera looks along +z, so a quad it sees face-on faces -z.
    for (const Vector3& n : makePrimitive(Primitive::Quad).normals)
        EXPECT_EQ(n, Vector3::back());
}

} // namespace
} // namespace ks

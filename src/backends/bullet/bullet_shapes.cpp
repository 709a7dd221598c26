#include "backends/bullet/bullet_shapes.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "backends/bullet/bullet_convert.h"

namespace ks {

namespace {
constexpr btScalar kMinSize = 1e-3f;     // smaller shapes are made this big: a zero box breaks the solver
constexpr btScalar kBoxMargin = 0.04f;   // Bullet's default, kept inside the box's faces
constexpr btScalar kHullMargin = 0.005f; // a hull's margin lies outside its points: kept thin

btScalar atLeast(float v) {
    return std::isfinite(v) && v > kMinSize ? v : kMinSize;
}
} // namespace

BulletShapes::BulletShapes() = default;
BulletShapes::~BulletShapes() = default;

BulletShapes::Triangles& BulletShapes::triangles(Primitive p) {
    auto it = triangles_.find(p);
    if (it != triangles_.end()) return it->second;
    Triangles& t = triangles_[p];
    MeshData mesh = makePrimitive(p);
    for (Vector3 v : mesh.positions) {
        t.vertices.push_back(v.x);
        t.vertices.push_back(v.y);
        t.vertices.push_back(v.z);
    }
    for (std::uint32_t i : mesh.indices)
        t.indices.push_back(static_cast<int>(i));
    if (t.indices.size() < 3) return t; // no triangles: no shape
    t.array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(t.indices.size() / 3), t.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(mesh.positions.size()), t.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    t.shape = std::make_unique<btBvhTriangleMeshShape>(t.array.get(), true);
    return t;
}

const std::vector<btVector3>& BulletShapes::hullPoints(Primitive p) {
    auto it = hulls_.find(p);
    if (it != hulls_.end()) return it->second;
    std::vector<btVector3>& points = hulls_[p];
    MeshData mesh = makePrimitive(p);
    // The mesh repeats corners per face; the hull needs each point once.
    std::vector<Vector3> unique = mesh.positions;
    auto less = [](Vector3 a, Vector3 b) {
        if (a.x != b.x) return a.x < b.x;
        if (a.y != b.y) return a.y < b.y;
        return a.z < b.z;
    };
    std::sort(unique.begin(), unique.end(), less);
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    for (Vector3 v : unique)
        points.push_back(toBt(v));
    return points;
}

std::unique_ptr<btCollisionShape> BulletShapes::make(const ShapeDesc& s) {
    switch (s.kind) {
    case ShapeKind::Box: {
        btVector3 h(atLeast(s.halfExtents.x), atLeast(s.halfExtents.y), atLeast(s.halfExtents.z));
        auto box = std::make_unique<btBoxShape>(h);
        box->setMargin(std::min(kBoxMargin, 0.2f * std::min({h.x(), h.y(), h.z()})));
        return box;
    }
    case ShapeKind::Sphere:
        return std::make_unique<btSphereShape>(atLeast(s.radius));
    case ShapeKind::Capsule: {
        btScalar r = atLeast(s.radius);
        btScalar cylinder = std::max(btScalar(0), static_cast<btScalar>(s.height) - 2 * r);
        if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
        if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    case ShapeKind::ConvexMesh: {
        const std::vector<btVector3>& points = hullPoints(s.mesh);
        if (points.empty()) break;
        auto hull = std::make_unique<btConvexHullShape>(&points[0].x(), static_cast<int>(points.size()),
                                                        static_cast<int>(sizeof(btVector3)));
        hull->setLocalScaling(btVector3(atLeast(s.scale.x), atLeast(s.scale.y), atLeast(s.scale.z)));
        hull->setMargin(kHullMargin);
        return hull;
    }
    case ShapeKind::TriangleMesh: {
        Triangles& t = triangles(s.mesh);
        if (!t.shape) break;
        return std::make_unique<btScaledBvhTriangleMeshShape>(
            t.shape.get(), btVector3(atLeast(s.scale.x), atLeast(s.scale.y), atLeast(s.scale.z)));
    }
    }
    // A mesh with nothing in it: a speck, so that the object still exists.
    return std::make_unique<btSphereShape>(kMinSize);
}

} // namespace ks

#include "engine/physics/shape_geometry.h"

#include <cmath>

namespace ks {

namespace {
// The box of half extents `h` turned by `q`, as an axis-aligned box: each world axis sums the
// absolute projections of the three turned half axes.
Vector3 turnedExtents(Vector3 h, Quaternion q) {
    Vector3 ax = q * Vector3{h.x, 0, 0}, ay = q * Vector3{0, h.y, 0}, az = q * Vector3{0, 0, h.z};
    return {std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
            std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
            std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
}
constexpr float kSphereVolume = 4.18879020f; // 4/3 pi
} // namespace

Vector3 primitiveHalfExtents(Primitive p) {
    switch (p) {
    case Primitive::Cube:
        return {0.5f, 0.5f, 0.5f};
    case Primitive::Sphere:
        return {0.5f, 0.5f, 0.5f};
    case Primitive::Cylinder:
        return {0.5f, 1, 0.5f};
    case Primitive::Plane:
        return {5, 0, 5};
    case Primitive::Capsule:
        return {0.5f, 1, 0.5f};
    case Primitive::Quad:
        return {0.5f, 0.5f, 0};
    }
    return {0.5f, 0.5f, 0.5f};
}

float shapeVolume(const ShapeDesc& s) {
    switch (s.kind) {
    case ShapeKind::Box:
        return 8 * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case ShapeKind::Sphere:
        return kSphereVolume * s.radius * s.radius * s.radius;
    case ShapeKind::Capsule: {
        float cylinder = s.height - 2 * s.radius;
        return mathf::PI * s.radius * s.radius * (cylinder > 0 ? cylinder : 0) +
               kSphereVolume * s.radius * s.radius * s.radius;
    }
    case ShapeKind::ConvexMesh:
    case ShapeKind::TriangleMesh: {
        Vector3 h = Vector3::scale(primitiveHalfExtents(s.mesh), s.scale);
        return 8 * h.x * h.y * h.z;
    }
    }
    return 0;
}

Bounds shapeBounds(const ShapeDesc& s, Vector3 position, Quaternion rotation) {
    switch (s.kind) {
    case ShapeKind::Box:
        return {position, turnedExtents(s.halfExtents, rotation)};
    case ShapeKind::Sphere:
        return {position, {s.radius, s.radius, s.radius}};
    case ShapeKind::Capsule: {
        Vector3 axis;
        axis[s.direction >= 0 && s.direction <= 2 ? s.direction : 1] = s.height * 0.5f - s.radius;
        Vector3 a = rotation * axis;
        return {position, {std::fabs(a.x) + s.radius, std::fabs(a.y) + s.radius, std::fabs(a.z) + s.radius}};
    }
    case ShapeKind::ConvexMesh:
    case ShapeKind::TriangleMesh:
        return {position, turnedExtents(Vector3::scale(primitiveHalfExtents(s.mesh), s.scale), rotation)};
    }
    return {position, {}};
}

} // namespace ks

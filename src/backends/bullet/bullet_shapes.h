#pragma once

#include <map>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/physics_backend.h"

namespace ks {

// Makes Bullet shapes from the world's shape descriptions. The built-in meshes are read once; their
// triangle data stays here for every shape made from it, so this must outlive those shapes.
class BulletShapes {
public:
    BulletShapes();
    ~BulletShapes();
    BulletShapes(const BulletShapes&) = delete;
    BulletShapes& operator=(const BulletShapes&) = delete;

    std::unique_ptr<btCollisionShape> make(const ShapeDesc& desc);

private:
    struct Triangles {
        std::vector<btScalar> vertices;
        std::vector<int> indices;
        std::unique_ptr<btTriangleIndexVertexArray> array;
        std::unique_ptr<btBvhTriangleMeshShape> shape;
    };
    Triangles& triangles(Primitive p);
    const std::vector<btVector3>& hullPoints(Primitive p);

    std::map<Primitive, Triangles> triangles_;
    std::map<Primitive, std::vector<btVector3>> hulls_;
};

} // namespace ks

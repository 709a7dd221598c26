#pragma once

#include <btBulletCollisionCommon.h>

namespace ks {

// Where a segment first enters a shape placed at `placement`: the fraction along from..to and the world
// normal there. Boxes, spheres and capsules are solved exactly (Bullet's general convex cast loses
// precision on large boxes, such as a ground 2 km across); other shapes go through Bullet's own test.
// A segment that starts inside a shape does not hit it.
struct SegmentHit {
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
};

bool segmentHitsShape(const btCollisionObject& object, const btCollisionShape& shape,
                      const btTransform& placement, const btVector3& from, const btVector3& to,
                      SegmentHit& hit);

} // namespace ks

#include "backends/bullet/bullet_ray.h"

#include <algorithm>
#include <cmath>

namespace ks {

namespace {

constexpr btScalar kParallel = btScalar(1e-12);

// Entry of the segment from + t (to - from), t in 0..1, into a sphere; false from inside or on a miss.
bool segmentSphere(const btVector3& from, const btVector3& d, const btVector3& centre, btScalar r,
                   btScalar& t) {
    const btVector3 m = from - centre;
    const btScalar c = m.dot(m) - r * r;
    if (c <= 0) return false; // starts inside
    const btScalar a = d.dot(d);
    if (a < kParallel) return false;
    const btScalar b = m.dot(d);
    const btScalar disc = b * b - a * c;
    if (b >= 0 || disc < 0) return false;
    t = (-b - std::sqrt(disc)) / a;
    return t >= 0 && t <= 1;
}

bool segmentBox(const btVector3& from, const btVector3& to, const btVector3& half, SegmentHit& hit) {
    const btVector3 d = to - from;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kParallel) {
            if (from[i] < -half[i] || from[i] > half[i]) return false;
            continue;
        }
        btScalar t1 = (-half[i] - from[i]) / d[i], t2 = (half[i] - from[i]) / d[i];
        btScalar s = -1; // entering through the face on the negative side
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    if (axis < 0) return false; // starts inside
    hit.fraction = enter;
    hit.normal = btVector3(0, 0, 0);
    hit.normal[axis] = sign;
    return true;
}

bool segmentCapsule(const btVector3& from, const btVector3& to, btScalar r, btScalar halfHeight, int up,
                    SegmentHit& hit) {
    btVector3 a(0, 0, 0), b(0, 0, 0);
    a[up] = -halfHeight;
    b[up] = halfHeight;
    const btVector3 d = to - from;
    // Starting inside: nearer the core segment than the radius.
    const btScalar along = std::clamp(from[up], -halfHeight, halfHeight);
    btVector3 nearest(0, 0, 0);
    nearest[up] = along;
    if ((from - nearest).length2() <= r * r) return false;

    btScalar best = 2;
    // The round side: the infinite cylinder about the axis, kept where it lies between the caps.
    const int u = (up + 1) % 3, v = (up + 2) % 3;
    const btScalar qa = d[u] * d[u] + d[v] * d[v];
    if (qa > kParallel) {
        const btScalar qb = from[u] * d[u] + from[v] * d[v];
        const btScalar qc = from[u] * from[u] + from[v] * from[v] - r * r;
        const btScalar disc = qb * qb - qa * qc;
        if (disc >= 0) {
            const btScalar t = (-qb - std::sqrt(disc)) / qa;
            const btScalar y = from[up] + t * d[up];
            if (t >= 0 && t <= 1 && y >= -halfHeight && y <= halfHeight) best = t;
        }
    }
    btScalar t;
    if (segmentSphere(from, d, a, r, t) && t < best) best = t;
    if (segmentSphere(from, d, b, r, t) && t < best) best = t;
    if (best > 1) return false;
    const btVector3 p = from + d * best;
    btVector3 core(0, 0, 0);
    core[up] = std::clamp(p[up], -halfHeight, halfHeight);
    hit.fraction = best;
    hit.normal = (p - core).safeNormalize();
    return true;
}

} // namespace

bool segmentHitsShape(const btCollisionObject& object, const btCollisionShape& shape,
                      const btTransform& placement, const btVector3& from, const btVector3& to,
                      SegmentHit& hit) {
    const btVector3 lf = placement.invXform(from), lt = placement.invXform(to);
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const auto& box = static_cast<const btBoxShape&>(shape);
        if (!segmentBox(lf, lt, box.getHalfExtentsWithMargin(), hit)) return false;
        hit.normal = placement.getBasis() * hit.normal;
        return true;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        btScalar t;
        const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
        if (!segmentSphere(lf, lt - lf, btVector3(0, 0, 0), r, t)) return false;
        hit.fraction = t;
        hit.normal = placement.getBasis() * (lf + (lt - lf) * t).safeNormalize();
        return true;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        if (!segmentCapsule(lf, lt, capsule.getRadius(), capsule.getHalfHeight(), capsule.getUpAxis(), hit))
            return false;
        hit.normal = placement.getBasis() * hit.normal;
        return true;
    }
    default: {
        // Bullet's test only reads the object (it takes it without const all the same).
        btCollisionWorld::ClosestRayResultCallback closest(from, to);
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to),
                                        const_cast<btCollisionObject*>(&object), &shape, placement, closest);
        if (!closest.hasHit()) return false;
        hit.fraction = closest.m_closestHitFraction;
        hit.normal = closest.m_hitNormalWorld;
        return true;
    }
    }
}

} // namespace ks

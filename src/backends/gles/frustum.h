#pragma once

#include "engine/math/math.h"

namespace ks {

struct Sphere {
    Vector3 centre;
    float radius = 0;
};

// The six planes of a view-projection's clip volume, for skipping what cannot be seen.
class Frustum {
public:
    static Frustum fromViewProjection(const Matrix4& viewProjection);
    // False only when the sphere lies wholly outside a plane.
    bool intersects(const Sphere& s) const;
    // The same for every place of the sphere as it moves `length` along the unit `direction`: false only
    // when the whole swept shape (a shadow caster's shadow, say) lies outside one plane.
    bool intersectsSwept(const Sphere& s, Vector3 direction, float length) const;

private:
    float planes_[6][4] = {};
};

// The bounding sphere of a mesh's positions moved by `model`; its radius grows with the largest scale.
Sphere transformSphere(const Sphere& local, const Matrix4& model);

} // namespace ks

#include "backends/gles/frustum.h"

#include <algorithm>
#include <cmath>

namespace ks {

Frustum Frustum::fromViewProjection(const Matrix4& m) {
    // A clip-space point is inside when -w <= x, y, z <= w; each inequality is a plane in world space.
    Frustum f;
    for (int p = 0; p < 6; ++p) {
        int row = p / 2;
        float sign = p % 2 == 0 ? 1.0f : -1.0f;
        float len2 = 0;
        for (int c = 0; c < 4; ++c) {
            f.planes_[p][c] = m(3, c) + sign * m(row, c);
            if (c < 3) len2 += f.planes_[p][c] * f.planes_[p][c];
        }
        float len = std::sqrt(len2);
        if (len > 0)
            for (float& v : f.planes_[p])
                v /= len;
    }
    return f;
}

bool Frustum::intersects(const Sphere& s) const {
    for (const auto& p : planes_)
        if (p[0] * s.centre.x + p[1] * s.centre.y + p[2] * s.centre.z + p[3] < -s.radius) return false;
    return true;
}

bool Frustum::intersectsSwept(const Sphere& s, Vector3 direction, float length) const {
    for (const auto& p : planes_) {
        float start = p[0] * s.centre.x + p[1] * s.centre.y + p[2] * s.centre.z + p[3];
        float end = start + length * (p[0] * direction.x + p[1] * direction.y + p[2] * direction.z);
        if (std::max(start, end) < -s.radius) return false;
    }
    return true;
}

Sphere transformSphere(const Sphere& local, const Matrix4& model) {
    float sx = Vector3{model(0, 0), model(1, 0), model(2, 0)}.magnitude();
    float sy = Vector3{model(0, 1), model(1, 1), model(2, 1)}.magnitude();
    float sz = Vector3{model(0, 2), model(1, 2), model(2, 2)}.magnitude();
    return {model.multiplyPoint3x4(local.centre), local.radius * std::max({sx, sy, sz})};
}

} // namespace ks

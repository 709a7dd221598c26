#include "backends/gles/shadow_fit.h"

#include <algorithm>
#include <cmath>

namespace ks {

std::optional<ShadowFit> fitShadow(const Matrix4& view, const Matrix4& projection, Vector3 lightDirection,
                                   float distance, int resolution, const std::vector<Sphere>& casters) {
    if (lightDirection.sqrMagnitude() < 1e-12f || !(distance > 0) || resolution <= 0) return std::nullopt;
    Matrix4 inverse = (projection * view).inverse();

    // The NDC depth at `distance` in front of the camera, so the box covers only that slice.
    float zc = projection(2, 2) * distance + projection(2, 3);
    float wc = projection(3, 2) * distance + projection(3, 3);
    float farNdc = wc != 0 ? std::clamp(zc / wc, -1.0f, 1.0f) : 1.0f;

    Vector3 corners[8];
    Vector3 centre;
    for (int i = 0; i < 8; ++i) {
        corners[i] =
            inverse.multiplyPoint({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? farNdc : -1.0f});
        centre += corners[i];
    }
    centre = centre / 8.0f;
    float radius = 0;
    for (const Vector3& c : corners)
        radius = std::max(radius, Vector3::distance(c, centre));
    if (!(radius > 1e-4f) || !std::isfinite(radius)) return std::nullopt;
    // A radius that only changes in steps keeps the texel size, and so the edges, steady.
    radius = std::ceil(radius * 4.0f) / 4.0f;

    Matrix4 lightView = Matrix4::lookAt({}, lightDirection.normalized());
    Vector3 c = lightView.multiplyPoint3x4(centre);
    float texel = 2.0f * radius / static_cast<float>(resolution);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;

    float zNear = c.z - radius, zFar = c.z + radius;
    for (const Sphere& s : casters) {
        Vector3 p = lightView.multiplyPoint3x4(s.centre);
        if (std::fabs(p.x - c.x) > radius + s.radius || std::fabs(p.y - c.y) > radius + s.radius) continue;
        if (p.z - s.radius > zFar) continue;
        zNear = std::min(zNear, p.z - s.radius);
    }
    // Depth precision runs out if a far-off caster stretches the box without bound.
    zNear = std::max(zNear - 0.5f, c.z - radius - 2000.0f);

    ShadowFit fit;
    fit.viewProjection =
        Matrix4::orthographic(c.x - radius, c.x + radius, c.y - radius, c.y + radius, zNear, zFar) *
        lightView;
    fit.texelSize = texel;
    return fit;
}

} // namespace ks

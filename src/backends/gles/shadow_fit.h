#pragma once

#include <optional>
#include <vector>

#include "backends/gles/frustum.h"

namespace ks {

// The light's orthographic view for a directional shadow map.
struct ShadowFit {
    Matrix4 viewProjection;
    float texelSize = 0; // world size of one shadow-map texel
};

// Fits the box around the camera's view out to `distance`, looking along `lightDirection`. The box
// reaches back towards the light far enough to hold every caster that can throw a shadow into it, and
// moves in whole texels so shadow edges do not shimmer as the camera moves. Empty for a degenerate camera.
std::optional<ShadowFit> fitShadow(const Matrix4& view, const Matrix4& projection, Vector3 lightDirection,
                                   float distance, int resolution, const std::vector<Sphere>& casters);

} // namespace ks

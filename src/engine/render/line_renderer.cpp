#include "engine/render/line_renderer.h"

#include "engine/core/scene_object.h"

namespace ks {

std::vector<Vector3> LineRenderer::worldPoints() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    for (const Vector3& p : positions)
        out.push_back(transform().transformPoint(p));
    return out;
}

} // namespace ks

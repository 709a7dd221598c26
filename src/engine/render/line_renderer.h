#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace ks {

// A ribbon through two or more points, facing the camera.
class LineRenderer : public Component {
public:
    std::vector<Vector3> positions{{0, 0, 0}, {0, 0, 1}};
    float width = 0.1f;
    Color color = Color::white();
    bool useWorldSpace = true; // else the points are in this object's local space

    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositionCount(int n) { positions.resize(n < 0 ? 0 : static_cast<std::size_t>(n)); }
    void setPosition(int i, Vector3 p) {
        if (i >= 0 && i < positionCount()) positions[static_cast<std::size_t>(i)] = p;
    }
    // World-space points as drawn.
    std::vector<Vector3> worldPoints() const;
};

} // namespace ks

#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

// The level's path: the children of this object, in order. Published class-level when the component
// is created, replacing the path of an earlier scene.
class Waypoints : public ks::Component {
public:
    static std::vector<ks::Ref<ks::Transform>> points;

    void onCreate() override;
};

#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

// The level's path: the children of this object, in order. Published class-level when the component
// is created, replacing the path of an earlier scene.
class Waypoints : public ks::Component {
public:
    static std::vector<ks::Ref<ks::Transform>> points;

    void onCreate() override;
};

#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

// Puts a vehicle that has fallen below the ground back where it stood when the scene started, with
// everything it carries (fork, mast, boom, trailer) in its starting place and its body at rest, as R does
// for the whole scene.
class FallReset : public ks::Component {
public:
    std::vector<ks::Ref<ks::SceneObject>> vehicles;
    float floorHeight = -2; // world height below which a vehicle counts as fallen

    void onStart() override;
    void onUpdate() override;

private:
    struct Pose {
        ks::Ref<ks::Transform> transform;
        ks::Vector3 position;
        ks::Quaternion rotation;
    };
    void putBack(std::size_t vehicle);
    std::vector<std::vector<Pose>>
        starts_; // per vehicle: its own world pose first, then each part's local one
};

#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/render/mesh_renderer.h"

namespace vehicle {

// On a vehicle's root beside its VehicleController: the tail lights glow brighter while the car brakes
// and the reverse lights light while it is in reverse.
class VehicleLights : public ks::Component {
public:
    std::vector<ks::Ref<ks::MeshRenderer>> brakeLights;
    std::vector<ks::Ref<ks::MeshRenderer>> reverseLights;
    ks::Color tailColor{0.55f, 0.06f, 0.09f, 1}; // lit dimly while driving
    ks::Color brakeColor{1.0f, 0.16f, 0.16f, 1}; // glowing
    ks::Color reverseOffColor{0.5f, 0.52f, 0.55f, 1};
    ks::Color reverseOnColor{1.0f, 1.0f, 0.97f, 1};

    bool braking() const { return braking_; }
    bool reversing() const { return reversing_; }

    void onStart() override;
    void onUpdate() override;

private:
    void apply();
    bool braking_ = false, reversing_ = false;
};

} // namespace vehicle

#include "gameplay/pickup_spin.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

void PickupSpin::onStart() {
    baseY_ = transform().localPosition().y;
}

void PickupSpin::onUpdate() {
    const float dt = engine().time().deltaTime();
    transform().rotate(ks::Vector3::up(), degreesPerSecond * dt, ks::Space::World);
    phase_ = std::fmod(phase_ + bobPerSecond * dt, 1.0f);
    ks::Vector3 p = transform().localPosition();
    // By default, phase 0.25 lifts the model 0.15 above its start and phase 0.75 drops it 0.15
    // below.
    p.y = baseY_ + bobHeight * std::sin(phase_ * 2 * ks::mathf::PI);
    transform().setLocalPosition(p);
}

KS_COMPONENT(PickupSpin) {
    t.field("degreesPerSecond", &PickupSpin::degreesPerSecond);
    t.field("bobHeight", &PickupSpin::bobHeight);
    t.field("bobPerSecond", &PickupSpin::bobPerSecond);
}

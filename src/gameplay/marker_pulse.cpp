#include "gameplay/marker_pulse.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

void MarkerPulse::onStart() {
    base_ = transform().localScale();
}

void MarkerPulse::onUpdate() {
    phase_ = std::fmod(phase_ + pulsesPerSecond * engine().time().unscaledDeltaTime(), 1.0f);
    // Maps the sine to 0..1: phase 0 gives 0.5, scale 1.0 by default; phase 0.25 gives 1, scale
    // 1.2.
    const float wave = 0.5f + 0.5f * std::sin(phase_ * 2 * ks::mathf::PI);
    transform().setLocalScale(base_ * ks::mathf::lerp(minScale, maxScale, wave));
}

KS_COMPONENT(MarkerPulse) {
    t.field("minScale", &MarkerPulse::minScale);
    t.field("maxScale", &MarkerPulse::maxScale);
    t.field("pulsesPerSecond", &MarkerPulse::pulsesPerSecond);
}

#include "gameplay/cutscene_orbit.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/scene/component_type.h"

ks::Transform* CutsceneOrbit::pivot() const {
    if (ks::Transform* t = target.get()) return t;
    return transform().parent();
}

void CutsceneOrbit::onEnable() {
    angle_ = startAngle;
    place();
}

void CutsceneOrbit::onLateUpdate() {
    angle_ = std::fmod(angle_ + degreesPerSecond * engine().time().deltaTime(), 360.0f);
    place();
}

void CutsceneOrbit::place() {
    ks::Transform* p = pivot();
    if (!p) return;
    // Round the target's own heading, so the first view is the same whichever way the bay faces.
    const ks::Vector3 centre = p->position();
    const ks::Quaternion round = ks::Quaternion::euler(0, p->eulerAngles().y + angle_, 0);
    transform().setPosition(centre + round * ks::Vector3{0, 0, radius} + ks::Vector3{0, height, 0});
    transform().lookAt(centre + ks::Vector3{0, lookHeight, 0});
}

KS_COMPONENT(CutsceneOrbit) {
    t.field("target", &CutsceneOrbit::target);
    t.field("radius", &CutsceneOrbit::radius);
    t.field("height", &CutsceneOrbit::height);
    t.field("lookHeight", &CutsceneOrbit::lookHeight);
    t.field("degreesPerSecond", &CutsceneOrbit::degreesPerSecond);
    t.field("startAngle", &CutsceneOrbit::startAngle);
}

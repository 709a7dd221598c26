#include "gameplay/cutscene_orbit.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/scene/component_type.h"

ks::Transform* CutsceneOrbit::pivot() const {
    if (ks::Transform* t = target.get()) return t;
    return transform().parent();
}

void CutsceneOrbit::onEnable() {
    angle_ = startAngle;
    place();
}

void CutsceneOrbit::onLateUpdate() {
    // Wrapping keeps the angle small however long the orbit runs: 350 plus 40 degrees per second
    // for half a second is 370, stored as 10.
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
    if (screenShift == 0) return;
    // Turn right by the angle that puts the target `screenShift` of the half-width left of the middle.
    const ks::Camera* cam = getComponent<ks::Camera>();
    const ks::Input& in = engine().input();
    if (!cam || in.screenWidth() <= 0 || in.screenHeight() <= 0) return;
    const float aspect = static_cast<float>(in.screenWidth()) / static_cast<float>(in.screenHeight());
    const float halfWide = cam->tanHalfFov(aspect) * aspect;
    const float turn = std::atan(screenShift * halfWide) * ks::mathf::Rad2Deg;
    transform().setRotation(ks::Quaternion::euler(0, turn, 0) * transform().rotation());
}

KS_COMPONENT(CutsceneOrbit) {
    t.field("target", &CutsceneOrbit::target);
    t.field("radius", &CutsceneOrbit::radius);
    t.field("height", &CutsceneOrbit::height);
    t.field("lookHeight", &CutsceneOrbit::lookHeight);
    t.field("degreesPerSecond", &CutsceneOrbit::degreesPerSecond);
    t.field("startAngle", &CutsceneOrbit::startAngle);
    t.field("screenShift", &CutsceneOrbit::screenShift);
}

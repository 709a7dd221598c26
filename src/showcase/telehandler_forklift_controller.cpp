#include "showcase/telehandler_forklift_controller.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

void TelehandlerForkliftController::onCreate() {
    startRotDet = detail1->localEulerAngles();
}

void TelehandlerForkliftController::onPhysicsStep() {
    const ks::Input& input = engine().input();
    const float dt = engine().time().deltaTime();
    const float turn = ArrowSpeed * dt;

    // The boom carries the carriage up with no bound, even once the boom has stopped.
    if (input.getKey(ks::Key::PageUp)) {
        Arrow1->setLocalRotation(ks::Quaternion::rotateTowards(
            Arrow1->localRotation(), ks::Quaternion::euler(maxAngleArr, 0, 0), turn));
        startRotDet.x += turn;
    }
    if (input.getKey(ks::Key::PageDown)) {
        Arrow1->setLocalRotation(ks::Quaternion::rotateTowards(
            Arrow1->localRotation(), ks::Quaternion::euler(minAngleArr, 0, 0), turn));
        if (startRotDet.x > 0) startRotDet.x -= turn;
    }
    // The bounds are tested before the change, so the tilt may pass one by up to a step's change.
    if (input.getKey(ks::Key::Home) && startRotDet.x > minAngleDet) startRotDet.x -= turn;
    if (input.getKey(ks::Key::End) && startRotDet.x < maxAngleDet) startRotDet.x += turn;

    const float slide = Arrow2SpeedForward * dt;
    if (input.getKey(ks::Key::L))
        Arrow2->setLocalPosition(ks::Vector3::moveTowards(Arrow2->localPosition(), forwardPos, slide));
    if (input.getKey(ks::Key::K))
        Arrow2->setLocalPosition(ks::Vector3::moveTowards(Arrow2->localPosition(), rearPos, slide));

    // Written every step, so any other change to the carriage's rotation is undone here.
    detail1->setLocalEulerAngles(startRotDet);
}

KS_COMPONENT(TelehandlerForkliftController) {
    using T = TelehandlerForkliftController;
    t.field("Arrow1", &T::Arrow1).required();
    t.field("Arrow2", &T::Arrow2).required();
    t.field("detail1", &T::detail1).required();
    t.field("maxAngleArr", &T::maxAngleArr);
    t.field("minAngleArr", &T::minAngleArr);
    t.field("maxAngleDet", &T::maxAngleDet);
    t.field("minAngleDet", &T::minAngleDet);
    t.field("startRotDet", &T::startRotDet);
    t.field("ArrowSpeed", &T::ArrowSpeed);
    t.field("Arrow2SpeedForward", &T::Arrow2SpeedForward);
    t.field("forwardPos", &T::forwardPos);
    t.field("rearPos", &T::rearPos);
}

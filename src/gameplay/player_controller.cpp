#include "gameplay/player_controller.h"

#include "audio/audio_manager.h"
#include "gameplay/fail_reason.h"
#include "gameplay/game_controller.h"
#include "gameplay/parking_judge.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component_type.h"

void playerController::onTriggerEnter(ks::Collider& other) {
    if (!other.sceneObject().compareTag("finish")) return;
    // Judged before the body freezes, while its velocity is still the entry speed.
    if (ParkingJudge* judge = ParkingJudge::instance.get())
        judge->judgeEntry(sceneObject(), other.sceneObject());
    GameController::FinishEntered = true;
    if (auto* body = getComponent<ks::Rigidbody>()) body->setIsKinematic(true);
    startRoutine(WaitforCutscene());
}

void playerController::onCollisionEnter(const ks::Collision& collision) {
    // A collision may carry no scene object, so that is tested before the tag.
    if (!collision.sceneObject || !collision.sceneObject->compareTag("probe")) return;
    // Noted before GameFail, so the cause is known when the failed panel opens.
    FailReason::noteHit(*collision.sceneObject);
    if (_AudioManagerF& am = _AudioManagerF::_Ins(); am.present()) am._Play_extraMusics(am.Levelfail);
    GameController::instance->GameFail();
}

ks::Routine playerController::WaitforCutscene() {
    CamCutsce->setActive(true);
    if (_AudioManagerF& am = _AudioManagerF::_Ins(); am.present()) am._Play_extraMusics(am.Levelpass);
    // Game time, so pausing during the cut-scene holds back the completion too.
    co_await ks::wait(TimeFrCamCut);
    GameController::instance->GameComplete();
}

KS_COMPONENT(playerController) {
    t.field("CamCutsce", &playerController::CamCutsce).required();
    t.field("TimeFrCamCut", &playerController::TimeFrCamCut);
}

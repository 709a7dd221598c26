#include "gameplay/time1.h"

#include "gameplay/fail_reason.h"

#include "gameplay/game_controller.h"
#include "gameplay/time_manager.h"
#include "engine/core/engine.h"
#include "progress/playerprefz.h"

void Time1::onStart() {
    currentTime = startTime;
}

void Time1::onUpdate() {
    if (Playerprefz::GamePause || GameController::FinishEntered) return;
    currentTime -= engine().time().deltaTime();
    countdownText->text = wholeNumberText(currentTime);
    if (currentTime <= 0) {
        // Put back to 0 so that secondsLeft() is not left negative; the next running frame
        // subtracts from 0 and lands here again.
        currentTime = 0;
        FailReason::noteTimeUp();
        GameController::instance->FailedPanel->setActive(true);
    }
}

void Time1::describe(ks::TypeBuilder<Time1>& t) {
    t.field("startTime", &Time1::startTime);
    t.field("currentTime", &Time1::currentTime);
    t.field("countdownText", &Time1::countdownText).required();
}

KS_COMPONENT(Time1) {
    Time1::describe(t);
}

#include "gameplay/time_manager.h"

#include "gameplay/fail_reason.h"

#include <cmath>

#include "gameplay/game_controller.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/sound/audio_source.h"
#include "engine/sound/audio_system.h"
#include "engine/ui/text.h"
#include "progress/playerprefz.h"

std::string TimeManager::milliDisplay;

std::string twoDigitText(int n) {
    return n > 9 ? std::to_string(n) : "0" + std::to_string(n);
}

std::string wholeNumberText(float v) {
    // lround returns an integer, so -0.3 becomes plain 0 with no sign.
    return std::to_string(std::lround(v));
}

namespace {

void setLabel(const ks::Ref<ks::SceneObject>& box, const std::string& text) {
    if (auto* label = box->getComponent<ks::Text>()) label->text = text;
}

} // namespace

void TimeManager::onUpdate() {
    if (Playerprefz::GamePause || GameController::FinishEntered) return;
    milliCount += engine().time().deltaTime() * -10.0f;
    milliDisplay = wholeNumberText(milliCount);
    setLabel(milliBox, "0" + milliDisplay);
    if (milliCount <= 0) {
        secondCount -= 1;
        milliCount = 9.0f;
    }
    setLabel(secondBox, twoDigitText(secondCount));
    // Tested after the seconds label is written, so the borrow shows a frame later: 1:01 counts
    // down to 1:00, writes 00, becomes 0:60, and the label reads 60 on the next frame.
    if (secondCount < 1) {
        if (minuteCount < 1) {
            // Both counts stay at 0, so LevelFailed is called again on each later frame that gets
            // this far; the panel, button, time scale and volumes are set to fixed values and can
            // be set again.
            secondCount = 0;
            minuteCount = 0;
            LevelFailed();
        } else {
            minuteCount -= 1;
            secondCount = 60;
        }
    }
    setLabel(minuteBox, twoDigitText(minuteCount));
}

void TimeManager::LevelFailed() {
    FailReason::noteTimeUp(true);
    LevelFailedPanel->setActive(true);
    PauseBtn->setActive(false);
    engine().time().setTimeScale(0);
    for (ks::AudioSource* source : ks::allAudioSources(engine()))
        source->setVolume(0);
}

KS_COMPONENT(TimeManager) {
    t.field("minuteCount", &TimeManager::minuteCount);
    t.field("secondCount", &TimeManager::secondCount);
    t.field("milliCount", &TimeManager::milliCount);
    t.field("minuteBox", &TimeManager::minuteBox).required();
    t.field("secondBox", &TimeManager::secondBox).required();
    t.field("milliBox", &TimeManager::milliBox).required();
    t.field("LevelFailedPanel", &TimeManager::LevelFailedPanel).required();
    t.field("PauseBtn", &TimeManager::PauseBtn).required();
    t.handler("LevelFailed", &TimeManager::LevelFailed);
    t.staticField("milliDisplay", &TimeManager::milliDisplay);
}

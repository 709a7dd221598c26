#include "gameplay/pausescript.h"

#include "audio/audio_manager.h"
#include "gameplay/game_controller.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "progress/playerprefz.h"

namespace {

void click() {
    if (_AudioManagerF& am = _AudioManagerF::_Ins(); am.present()) am._PlayBTN_music();
}

} // namespace

void pausescript::onpaused() {
    pausepanel->setActive(true);
    Playerprefz::GamePause = true;
    engine().time().setTimeScale(kPausedTimeScale);
    click();
    GameController::instance->Pause();
}

void pausescript::onresume() {
    pausepanel->setActive(false);
    Playerprefz::GamePause = false;
    engine().time().setTimeScale(1);
    click();
    GameController::instance->Resume();
}

// Only shows the panel; ending the run, with its flag and overlay changes, is GameFail's work.
void pausescript::onlevelfailed() {
    failedpanel->setActive(true);
}

void pausescript::oncomplete() {
    completedpanel->setActive(true);
}

void pausescript::onhomebutton() {
    click();
    // Without this, leaving from the pause menu would keep the pause scale until the load routine
    // resets it.
    engine().time().setTimeScale(1);
    GameController::instance->RestartHome();
}

// Leaves the time scale alone: after a pause it stays tiny until the load routine sets it to 1.
void pausescript::onrestartbtn() {
    pausepanel->setActive(false);
    completedpanel->setActive(false);
    failedpanel->setActive(false);
    GameController::instance->RestartGame();
    click();
}

void pausescript::onnextbtn() {
    click();
    GameController::instance->NextLevel();
}

KS_COMPONENT(pausescript) {
    t.field("pausepanel", &pausescript::pausepanel).required();
    t.field("failedpanel", &pausescript::failedpanel).required();
    t.field("completedpanel", &pausescript::completedpanel).required();
    t.handler("onpaused", &pausescript::onpaused);
    t.handler("onresume", &pausescript::onresume);
    t.handler("onlevelfailed", &pausescript::onlevelfailed);
    t.handler("oncomplete", &pausescript::oncomplete);
    t.handler("onhomebutton", &pausescript::onhomebutton);
    t.handler("onrestartbtn", &pausescript::onrestartbtn);
    t.handler("onnextbtn", &pausescript::onnextbtn);
}

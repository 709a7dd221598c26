#include "towerdefence/complete_level.h"

#include "frontend/scene_fader.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

void CompleteLevel::Continue() {
    // Stored before the fade is requested, so the progress is set before the scene changes.
    engine().prefs().setInt("levelReached", levelToUnlock);
    sceneFader->FadeTo(nextLevel);
}

void CompleteLevel::Menu() {
    sceneFader->FadeTo(menuSceneName);
}

KS_COMPONENT(CompleteLevel) {
    t.field("menuSceneName", &CompleteLevel::menuSceneName);
    t.field("nextLevel", &CompleteLevel::nextLevel);
    t.field("levelToUnlock", &CompleteLevel::levelToUnlock);
    t.field("sceneFader", &CompleteLevel::sceneFader).required();
    t.handler("Continue", &CompleteLevel::Continue);
    t.handler("Menu", &CompleteLevel::Menu);
}

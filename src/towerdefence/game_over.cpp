#include "towerdefence/game_over.h"

#include "frontend/scene_fader.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/scene/scene_manager.h"

void GameOver::Retry() {
    sceneFader->FadeTo(engine().scenes().activeSceneName());
}

void GameOver::Menu() {
    sceneFader->FadeTo(menuSceneName);
}

KS_COMPONENT(GameOver) {
    t.field("menuSceneName", &GameOver::menuSceneName);
    t.field("sceneFader", &GameOver::sceneFader).required();
    t.handler("Retry", &GameOver::Retry);
    t.handler("Menu", &GameOver::Menu);
}

/*
 * Both buttons leave through the scene fader; Retry passes the name of the scene now active, so
 * the same panel works in whichever level it stands.
 */
#include "towerdefence/game_over.h"

#include "frontend/scene_fader.h"
#include "platform/core/engine.h"
#include "platform/scene/component_type.h"
#include "platform/scene/scene_manager.h"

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

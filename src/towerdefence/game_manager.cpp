#include "towerdefence/game_manager.h"

#include "engine/core/scene_object.h"
#include "engine/scene/component_type.h"
#include "towerdefence/player_stats.h"

bool GameManager::GameIsOver = false;

void GameManager::onStart() {
    // The flag is static and keeps its value across scenes, so each level start must clear it.
    GameIsOver = false;
}

void GameManager::onUpdate() {
    if (GameIsOver) return;
    if (PlayerStats::Lives <= 0) EndGame();
}

void GameManager::EndGame() {
    GameIsOver = true;
    gameOverUI->setActive(true);
}

void GameManager::WinLevel() {
    GameIsOver = true;
    completeLevelUI->setActive(true);
}

KS_COMPONENT(GameManager) {
    t.staticField("GameIsOver", &GameManager::GameIsOver);
    t.field("gameOverUI", &GameManager::gameOverUI).required();
    t.field("completeLevelUI", &GameManager::completeLevelUI).required();
    t.handler("EndGame", &GameManager::EndGame);
    t.handler("WinLevel", &GameManager::WinLevel);
}

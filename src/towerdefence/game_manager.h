#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

// The level's end: shows the game-over screen when the lives run out and the level-complete screen
// when the spawner declares the win. GameIsOver is true once the level has ended either way.
class GameManager : public ks::Component {
public:
    static bool GameIsOver;
    ks::Ref<ks::SceneObject> gameOverUI;
    ks::Ref<ks::SceneObject> completeLevelUI;

    void onStart() override;
    void onUpdate() override;
    void EndGame();
    void WinLevel();
};

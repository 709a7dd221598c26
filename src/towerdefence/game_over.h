#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class SceneFader;

// The game-over panel's buttons: play the level again, or go back to the title screen.
class GameOver : public ks::Component {
public:
    std::string menuSceneName = "MainMenu";
    ks::Ref<SceneFader> sceneFader;

    void Retry();
    void Menu();
};

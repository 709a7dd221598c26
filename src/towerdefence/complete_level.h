#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class SceneFader;

// The level-complete panel's buttons: continue stores the level reached and goes on to the next
// level; menu goes back to the title screen and stores nothing.
class CompleteLevel : public ks::Component {
public:
    std::string menuSceneName = "MainMenu";
    std::string nextLevel = "Level02";
    int levelToUnlock = 2;
    ks::Ref<SceneFader> sceneFader;

    void Continue();
    void Menu();
};

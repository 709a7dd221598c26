#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class SceneFader;

// The tower-defence title screen: play fades to the first level, quit leaves the game.
class MainMenu : public ks::Component {
public:
    std::string levelToLoad = "MainLevel";
    ks::Ref<SceneFader> sceneFader;

    void Play();
    void Quit();
};

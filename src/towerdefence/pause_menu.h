#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class SceneFader;

// The pause panel: Escape or P shows and hides it, and game time stands still while it is shown.
class PauseMenu : public ks::Component {
public:
    ks::Ref<ks::SceneObject> ui; // its active flag is the paused state
    std::string menuSceneName = "MainMenu";
    ks::Ref<SceneFader> sceneFader;

    void onUpdate() override;
    void Toggle();
    void Retry();
    void Menu();
};

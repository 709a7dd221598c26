#pragma once

#include <string>

#include "engine/core/component.h"

// A loading screen: when its scene starts it plays the loading music and, `_WaitTime` seconds of game
// time later (so a time scale of 0 holds it), loads the scene `_SceneName`.
class LsControlScript : public ks::Component {
public:
    float _WaitTime = 0;
    std::string _SceneName;

    void onStart() override;
    // Loads `_SceneName`, replacing the current scene.
    void LoadSecreenExample();
};

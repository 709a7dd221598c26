#pragma once

#include <string>

#include "engine/core/component.h"

// Buttons that leave the menu for another game or screen by scene name (the more-games panel's
// tower-defence and showcase, the level-button screen): a click, then the load at the end of the frame.
class SceneSwitch : public ks::Component {
public:
    void Load(std::string scene);
};

#pragma once

#include "engine/core/component.h"

// The title screen's start button: loads the scene at build index 1 of the build list.
class MAinMenu : public ks::Component {
public:
    void LoadGame();
};

#pragma once

#include "engine/core/component.h"

// The level camera: pans along the world axes with WASD or by pushing the pointer into a band at a
// screen edge, and zooms with the wheel within minY..maxY. It switches itself off once the game is
// over.
class CameraController : public ks::Component {
public:
    float panSpeed = 30;
    float panBorderThickness = 10; // pixels
    float scrollSpeed = 5;
    float minY = 10;
    float maxY = 80;

    void onUpdate() override;
};

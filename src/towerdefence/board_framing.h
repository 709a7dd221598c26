#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

// Places the level camera when the level starts so the whole board (every object under `areas`, each
// grown by `padding` world units) is in view between the HUD along the top and the shop bar along
// the bottom, whatever the screen's shape. It keeps the camera's rotation and moves it along its
// view line and across the ground; the camera controller pans and zooms from there.
class BoardFraming : public ks::Component {
public:
    std::vector<ks::Ref<ks::Transform>> areas;
    float padding = 2.5f;
    // Screen kept clear, in pixels at 720 of height (scaled with the screen's height).
    float topReserved = 120;
    float bottomReserved = 150;
    float sideMargin = 24;
    // The camera's height stays within these (the camera controller's limits).
    float minY = 10;
    float maxY = 80;

    void onStart() override;
};

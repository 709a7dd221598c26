#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

// Breathes an object's scale between `minScale` and `maxScale` of what it was placed at, so the bay's
// beacon catches the eye from the spawn point. Real time: it keeps pulsing behind the pause panel.
class MarkerPulse : public ks::Component {
public:
    float minScale = 0.8f;
    float maxScale = 1.2f;
    float pulsesPerSecond = 1.2f;

    void onStart() override;
    void onUpdate() override;

private:
    ks::Vector3 base_{1, 1, 1};
    float phase_ = 0;
};

#pragma once

#include "engine/core/component.h"

// Removes its object `time` seconds (game time) after the component starts; used on short-lived parts of
// effects. With 0 the object goes at the end of the frame in which it started.
class ThisDestroy : public ks::Component {
public:
    float time = 1;

    void onStart() override;
};

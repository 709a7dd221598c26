#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace examples {

// A timed routine: shows and hides a target every `interval` seconds, counting the blinks.
class Blinker : public ks::Component {
public:
    ks::Ref<ks::SceneObject> target;
    float interval = 0.5f;
    int blinks = 0;
    void onStart() override;

private:
    ks::Routine blink();
};

} // namespace examples

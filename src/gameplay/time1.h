#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scene/component_type.h"
#include "engine/ui/text.h"

// A countdown of whole seconds on one label. At zero it shows the level controller's failed panel on
// every frame and changes nothing else, so the run goes on. It stands still while the run is stopped.
class Time1 : public ks::Component {
public:
    void onStart() override;
    void onUpdate() override;

    static void describe(ks::TypeBuilder<Time1>& t);

    // Seconds left on the clock (0 once it has run out).
    float secondsLeft() const { return currentTime; }

private:
    float startTime = 100.0f;
    float currentTime = 0;
    ks::Ref<ks::Text> countdownText;
};

#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

class WaveSpawner;

// The HUD's wave number beside the countdown: "WAVE 2/5".
class WaveLabel : public ks::Component {
public:
    ks::Ref<WaveSpawner> spawner;
    ks::Ref<ks::Text> label;

    void onUpdate() override;
};

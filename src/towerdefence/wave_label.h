#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

class WaveSpawner;

// The HUD's wave number beside the countdown: "WAVE 2/5".
class WaveLabel : public ks::Component {
public:
    ks::Ref<WaveSpawner> spawner;
    ks::Ref<ks::Text> label;

    void onUpdate() override;
};

#pragma once

#include "engine/core/component.h"
#include "engine/scene/component_type.h"
#include "engine/sound/audio_clip.h"

// A coin: while the player vehicle stays inside its trigger (so also when the vehicle starts inside it)
// it plays its own sound at its position and removes itself. It changes no stored value.
class Coin : public ks::Component {
public:
    void onTriggerStay(ks::Collider& other) override;

    static void describe(ks::TypeBuilder<Coin>& t);

private:
    ks::AudioClipRef _audioCon;
};

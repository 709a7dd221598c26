#pragma once

#include "engine/core/component.h"

// A cash pickup: the player vehicle driving into its trigger adds 100 to the stored cash, plays the audio
// manager's pickup sound and removes the pickup.
class MoneyCollect : public ks::Component {
public:
    void onTriggerEnter(ks::Collider& other) override;
};

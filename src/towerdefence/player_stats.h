#pragma once

#include "engine/core/component.h"

// The money, lives and round counters of one tower-defence level. The counters are class-level and
// outlive scene changes; they hold for the current level because every level start sets them again.
class PlayerStats : public ks::Component {
public:
    static int Money;
    int startMoney = 400;
    static int Lives;
    int startLives = 20;
    static int Rounds;

    void onStart() override;
};

#pragma once

#include "engine/core/component.h"

// Restarts the running scene when R goes down (a press: holding it does not reload again).
class Reset : public ks::Component {
public:
    void onUpdate() override;
};

#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

// Shows the money every frame ("$400").
class MoneyUI : public ks::Component {
public:
    ks::Ref<ks::Text> moneyText;
    void onUpdate() override;
};

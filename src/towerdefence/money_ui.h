#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

// Shows the money every frame ("$400").
class MoneyUI : public ks::Component {
public:
    ks::Ref<ks::Text> moneyText;
    void onUpdate() override;
};

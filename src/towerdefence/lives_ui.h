#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

// Shows the lives left every frame ("20 LIVES").
class LivesUI : public ks::Component {
public:
    ks::Ref<ks::Text> livesText;
    void onUpdate() override;
};

#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

// Shows the lives left every frame ("20 LIVES").
class LivesUI : public ks::Component {
public:
    ks::Ref<ks::Text> livesText;
    void onUpdate() override;
};

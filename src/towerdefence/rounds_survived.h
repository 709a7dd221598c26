#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

// On an end-of-level screen: counts the label up from 0 to the rounds played, each time the screen
// is shown.
class RoundsSurvived : public ks::Component {
public:
    ks::Ref<ks::Text> roundsText;
    void onEnable() override;

private:
    ks::Routine AnimateText();
};

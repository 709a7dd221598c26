#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

// On an end-of-level screen: counts the label up from 0 to the rounds played, each time the screen
// is shown.
class RoundsSurvived : public ks::Component {
public:
    ks::Ref<ks::Text> roundsText;
    void onEnable() override;

private:
    ks::Routine AnimateText();
};

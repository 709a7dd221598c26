#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

class ConGUI;

// Opens the effect browser with its current effect on the stage, as if its name had been pressed, so the
// stage is never empty. It must come after the browser, so the browser has started first.
class EffectOnStart : public ks::Component {
public:
    ks::Ref<ConGUI> browser;

    void onStart() override;
};

#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_image.h"

// A progress bar for a loading screen: fills `bar` from empty to full over `duration` seconds after it
// is shown, in game time (as the loading screen's own wait) or in real time (as the showroom's).
class LoadingBar : public ks::Component {
public:
    ks::Ref<ks::UiImage> bar;
    float duration = 2;
    bool realtime = false;
    float elapsed = 0; // since shown

    void onEnable() override;
    void onUpdate() override;
};

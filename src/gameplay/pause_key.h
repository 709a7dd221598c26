#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

class pausescript;

// The keyboard's way into the pause menu: Escape pauses a running level and resumes a paused one. It
// does nothing once the run has failed or ended, as the on-screen pause button is then gone too.
class PauseKey : public ks::Component {
public:
    ks::Ref<pausescript> buttons;

    void onUpdate() override;
};

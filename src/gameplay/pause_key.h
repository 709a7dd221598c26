#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

class pausescript;

// The keyboard's way into the pause menu: Escape pauses a running level and resumes a paused one. It
// does nothing once the run has failed, ended or timed out (time scale 0), as the on-screen pause button
// is then gone too. With the how-to-play panel open over the pause panel, Escape closes that panel and
// the game stays paused.
class PauseKey : public ks::Component {
public:
    ks::Ref<pausescript> buttons;
    ks::Ref<ks::SceneObject> howToPlay; // optional

    void onUpdate() override;
};

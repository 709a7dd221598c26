#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/math.h"
#include "platform/sound/audio_source.h"
#include "platform/time/routine.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

// On the complete panel's row of stars: when the panel shows, the run's stars (ParkingJudge) light up
// one by one, each with a pop and a chime; the rest stay dim. The caption tells a new best from an old
// one. Waits run in real time, so a stopped game still shows them.
class StarReveal : public ks::Component {
public:
    std::vector<ks::Ref<ks::UiImage>> stars;
    ks::Ref<ks::Text> caption;
    ks::Ref<ks::AudioSource> chime; // plays its clip once a star, when the sound setting is on
    ks::Color earnedColor{1.0f, 0.718f, 0.012f, 1};  // #ffb703
    ks::Color emptyColor{0.361f, 0.404f, 0.490f, 1}; // #5c677d
    float firstDelay = 0.35f;                        // seconds before the first star
    float interval = 0.45f;                          // seconds between stars
    float pop = 1.3f;                                // a star's scale as it lights, easing back to 1

    int shown() const { return shown_; }
    int earned() const { return earned_; }

    void onEnable() override;
    void onLateUpdate() override;

private:
    ks::Routine reveal();
    void light(int i);
    void setCaption();

    int earned_ = 0;
    int shown_ = 0;
    float popLeft_ = 0;
};

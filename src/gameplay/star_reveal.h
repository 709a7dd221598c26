#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/sound/audio_source.h"
#include "engine/time/routine.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

// On the complete panel's row of stars: when the panel shows, the run's stars (ParkingJudge) light up
// one by one, each with a pop and a chime; the rest stay dim. The caption says what would have earned
// the next star, and how the run stands against the best. Waits run in real time, so a stopped game still
// shows them.
class StarReveal : public ks::Component {
public:
    std::vector<ks::Ref<ks::UiImage>> stars;
    ks::Ref<ks::Text> caption;
    ks::Ref<ks::AudioSource> chime; // plays its clip once a star, when the sound setting is on
    std::string earnedSprite = "star";
    std::string emptySprite = "star_empty";
    float firstDelay = 0.35f; // seconds before the first star
    float interval = 0.45f;   // seconds between stars
    float pop = 1.3f;         // a star's scale as it lights, easing back to 1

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

#include "audio/music_duck.h"

#include <algorithm>
#include <cmath>

#include "engine/sound/audio_source.h"

void MusicDuck::start(ks::AudioSource& music, float seconds) {
    // A sting during a duck keeps the level from before the first one.
    if (!active_ || music.volume != written_) base_ = music.volume;
    if (base_ <= 0) {
        active_ = false;
        return;
    }
    active_ = true;
    elapsed_ = 0;
    // A 2 s sting starts the return at 2 - 0.3 = 1.7 s and ends it at 2.3 s. A very short or
    // non-finite length still leaves time for the fade down.
    hold_ = std::max(kFadeDown, (std::isfinite(seconds) ? seconds : 0.0f) - kFadeUp * 0.5f);
    written_ = music.volume;
}

void MusicDuck::update(ks::AudioSource& music, float realSeconds) {
    if (!active_) return;
    if (music.volume != written_) {
        active_ = false; // someone else set the music's volume
        return;
    }
    elapsed_ += std::max(0.0f, realSeconds);
    float gain;
    if (elapsed_ < kFadeDown)
        gain = 1.0f + (kDuckedGain - 1.0f) * (elapsed_ / kFadeDown);
    else if (elapsed_ < hold_)
        gain = kDuckedGain;
    else if (elapsed_ < hold_ + kFadeUp)
        gain = kDuckedGain + (1.0f - kDuckedGain) * ((elapsed_ - hold_) / kFadeUp);
    else {
        set(music, base_);
        active_ = false;
        return;
    }
    set(music, base_ * gain);
}

void MusicDuck::set(ks::AudioSource& music, float volume) {
    music.setVolume(volume);
    // Read back rather than taken from the argument, so a value the source adjusts is not mistaken
    // for an outside change.
    written_ = music.volume;
}

#pragma once

namespace ks {
class AudioSource;
}

// Lowers the music under a sting (the level pass and fail sounds) and brings it back afterwards.
// The music source's own volume is what moves, from the level it had when the sting began; if
// anything else sets that volume meanwhile (the music toggle, a time-out silencing every source),
// the duck lets go and leaves the new value alone.
class MusicDuck {
public:
    static constexpr float kDuckedGain = 0.3f; // about -10 dB
    static constexpr float kFadeDown = 0.08f;  // seconds
    static constexpr float kFadeUp = 0.6f;

    // A sting of `seconds` starts now.
    void start(ks::AudioSource& music, float seconds);
    // Moves the music's volume on by `realSeconds`; call every frame.
    void update(ks::AudioSource& music, float realSeconds);
    bool active() const { return active_; }

private:
    void set(ks::AudioSource& music, float volume);

    bool active_ = false;
    float base_ = 1;     // the music's volume before the duck
    float elapsed_ = 0;  // since the sting began
    float hold_ = 0;     // when the music starts coming back
    float written_ = -1; // the volume this duck last gave the music
};

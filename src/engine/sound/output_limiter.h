#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ks {

// The last stage of the output: raises the mix by a fixed make-up gain (the voices are mixed with
// headroom, so their sum does not saturate), then keeps every sample under the ceiling without a
// hard clip. The gain falls ahead of a loud passage, over a short look-ahead, and comes back slowly
// once it has passed. Plain arithmetic on the samples it is given: the same input always gives the
// same output.
class OutputLimiter {
public:
    struct Settings {
        int channels = 2;
        int sampleRate = 44100;
        float makeupGain = 1.0f;
        float ceiling = 0.84f;        // linear; -1.5 dBFS
        int lookaheadFrames = 32;     // the delay the output gets, and the time the gain has to fall
        float releaseSeconds = 0.15f; // time constant of the gain's return to 1
    };

    explicit OutputLimiter(const Settings& settings);

    // Interleaved frames in -1..1 (before the make-up gain), changed in place. The output lags the
    // input by the look-ahead.
    void process(float* samples, std::size_t frames);
    // The same on 16-bit samples, as the mixer hands them over.
    void process(int16_t* samples, std::size_t frames);

    // The gain applied to the last frame given out (1 while nothing is limited).
    float gain() const { return applied_; }
    const Settings& settings() const { return s_; }

private:
    // The gain that keeps this frame (already made up) under the ceiling.
    float neededGain(const float* frame) const;

    Settings s_;
    float attack_ = 1, release_ = 0;
    float gain_ = 1, applied_ = 1;
    // The look-ahead: frames waiting to go out, and the gain each of them needs.
    std::vector<float> delay_;
    std::vector<float> needed_;
    std::size_t head_ = 0;
    std::vector<float> scratch_;
};

} // namespace ks

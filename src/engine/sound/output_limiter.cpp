#include "engine/sound/output_limiter.h"

#include <algorithm>
#include <cmath>

namespace ks {

OutputLimiter::OutputLimiter(const Settings& settings) : s_(settings) {
    s_.channels = std::max(1, s_.channels);
    s_.sampleRate = std::max(1, s_.sampleRate);
    s_.lookaheadFrames = std::max(1, s_.lookaheadFrames);
    s_.ceiling = std::clamp(s_.ceiling, 1e-3f, 1.0f);
    s_.makeupGain = std::max(0.0f, s_.makeupGain);
    // Most of the way down within the look-ahead; the last step is taken by the frame's own need.
    attack_ = 1.0f - std::exp(-4.0f / static_cast<float>(s_.lookaheadFrames));
    release_ =
        1.0f - std::exp(-1.0f / (std::max(1e-3f, s_.releaseSeconds) * static_cast<float>(s_.sampleRate)));
    delay_.assign(static_cast<std::size_t>(s_.lookaheadFrames * s_.channels), 0.0f);
    needed_.assign(static_cast<std::size_t>(s_.lookaheadFrames), 1.0f);
    // Room for the mixer's buffers, so the audio thread does not allocate.
    scratch_.reserve(static_cast<std::size_t>(8192 * s_.channels));
}

float OutputLimiter::neededGain(const float* frame) const {
    float peak = 0;
    for (int c = 0; c < s_.channels; ++c)
        peak = std::max(peak, std::fabs(frame[c]));
    return peak > s_.ceiling ? s_.ceiling / peak : 1.0f;
}

void OutputLimiter::process(float* samples, std::size_t frames) {
    const std::size_t ch = static_cast<std::size_t>(s_.channels);
    const std::size_t look = needed_.size();
    for (std::size_t f = 0; f < frames; ++f) {
        float* in = samples + f * ch;
        for (std::size_t c = 0; c < ch; ++c)
            in[c] = std::isfinite(in[c]) ? in[c] * s_.makeupGain : 0.0f;
        const float need = neededGain(in);
        // The slot at head_ holds the oldest frame: it goes out now, and the new one takes its place.
        float* out = delay_.data() + head_ * ch;
        const float outNeed = needed_[head_];
        float lowest = need;
        for (float n : needed_)
            lowest = std::min(lowest, n);
        gain_ += (lowest - gain_) * (lowest < gain_ ? attack_ : release_);
        // Back at 1 exactly once the last of the release is below what a sample can show.
        if (gain_ > 0.99999f && lowest >= 1.0f) gain_ = 1.0f;
        applied_ = std::min(gain_, outNeed);
        for (std::size_t c = 0; c < ch; ++c) {
            const float y = out[c] * applied_;
            out[c] = in[c];
            in[c] = y;
        }
        needed_[head_] = need;
        head_ = (head_ + 1) % look;
    }
}

void OutputLimiter::process(int16_t* samples, std::size_t frames) {
    const std::size_t n = frames * static_cast<std::size_t>(s_.channels);
    scratch_.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        scratch_[i] = static_cast<float>(samples[i]) / 32768.0f;
    process(scratch_.data(), frames);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = static_cast<int16_t>(std::clamp(std::lround(scratch_[i] * 32768.0f), -32768L, 32767L));
}

} // namespace ks

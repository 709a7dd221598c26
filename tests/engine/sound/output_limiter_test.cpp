// The output limiter on made-up buffers: what it lets through untouched, what it holds under the
// ceiling, how it comes back, and that it does the same every time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/sound/output_limiter.h"

namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.2831853f;

ks::OutputLimiter::Settings settings(float makeup = 1.0f) {
    ks::OutputLimiter::Settings s;
    s.channels = 2;
    s.sampleRate = kRate;
    s.makeupGain = makeup;
    s.ceiling = 0.84f;
    s.lookaheadFrames = 32;
    s.releaseSeconds = 0.15f;
    return s;
}

// A stereo sine at `amp`, the right side a quarter turn behind.
std::vector<float> sine(float amp, float hz, std::size_t frames) {
    std::vector<float> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kRate;
        out[2 * i] = amp * std::sin(kTwoPi * hz * t);
        out[2 * i + 1] = amp * std::cos(kTwoPi * hz * t);
    }
    return out;
}

float peak(const std::vector<float>& x, std::size_t fromFrame = 0) {
    float p = 0;
    for (std::size_t i = fromFrame * 2; i < x.size(); ++i)
        p = std::max(p, std::fabs(x[i]));
    return p;
}

// Processes in pieces of `block` frames, as the mixer hands them over.
void run(ks::OutputLimiter& lim, std::vector<float>& x, std::size_t block) {
    for (std::size_t f = 0; f < x.size() / 2; f += block)
        lim.process(x.data() + 2 * f, std::min(block, x.size() / 2 - f));
}

TEST(OutputLimiter, QuietSoundPassesUnchangedButLate) {
    // Made up by 4 from a quarter level, it comes out as the original, 32 frames late.
    const std::vector<float> original = sine(0.5f, 440, 4096);
    std::vector<float> x = original;
    for (float& v : x)
        v *= 0.25f;
    ks::OutputLimiter lim(settings(4.0f));
    run(lim, x, 1024);
    for (std::size_t i = 32; i < 4096; ++i) {
        ASSERT_NEAR(x[2 * i], original[2 * (i - 32)], 1e-6f) << "frame " << i;
        ASSERT_NEAR(x[2 * i + 1], original[2 * (i - 32) + 1], 1e-6f) << "frame " << i;
    }
    for (std::size_t i = 0; i < 64; ++i)
        EXPECT_EQ(x[i], 0.0f); // the look-ahead starts silent
    EXPECT_FLOAT_EQ(lim.gain(), 1.0f);
}

TEST(OutputLimiter, NothingEverExceedsTheCeiling) {
    struct Case {
        const char* label;
        std::vector<float> input;
    };
    std::vector<Case> cases;
    cases.push_back({"a sine three times too loud", sine(3.0f, 220, 8192)});
    // A single-sample spike at full scale in silence, the worst case for a slow attack.
    std::vector<float> spike(2 * 8192, 0.0f);
    spike[2 * 5000] = 1.0f;
    spike[2 * 5000 + 1] = -1.0f;
    cases.push_back({"a lone spike", spike});
    // A quiet tone, then a sudden square burst at 4x full scale, then quiet again.
    std::vector<float> burst = sine(0.2f, 330, 16384);
    for (std::size_t i = 6000; i < 6400; ++i)
        burst[2 * i] = burst[2 * i + 1] = (i / 50) % 2 ? 4.0f : -4.0f;
    cases.push_back({"a square burst", burst});
    // Broken input must not poison what follows.
    std::vector<float> broken = sine(0.3f, 500, 4096);
    broken[100] = std::numeric_limits<float>::quiet_NaN();
    broken[101] = std::numeric_limits<float>::infinity();
    cases.push_back({"NaN and infinity", broken});
    for (std::size_t block : {1u, 37u, 1024u}) {
        for (Case c : cases) {
            ks::OutputLimiter lim(settings(1.0f));
            run(lim, c.input, block);
            for (float v : c.input)
                ASSERT_TRUE(std::isfinite(v)) << c.label;
            EXPECT_LE(peak(c.input), 0.84f + 1e-6f) << c.label << ", blocks of " << block;
        }
    }
}

TEST(OutputLimiter, LoudPassageIsHeldAtTheCeilingThenReleased) {
    // 0.5 s of a tone at twice the ceiling's level, then 1 s of a quiet one.
    std::vector<float> x = sine(1.68f, 200, kRate / 2);
    const std::vector<float> quiet = sine(0.2f, 200, kRate);
    x.insert(x.end(), quiet.begin(), quiet.end());
    ks::OutputLimiter lim(settings(1.0f));
    run(lim, x, 512);
    // Held: the loud part comes out right at the ceiling (a gain of about one half), not squashed further.
    const float loudPeak = peak(std::vector<float>(x.begin() + 2 * 4000, x.begin() + 2 * 20000));
    EXPECT_GT(loudPeak, 0.80f);
    EXPECT_LE(loudPeak, 0.84f + 1e-6f);
    // Released: a second later the quiet tone is back at its own level.
    EXPECT_NEAR(peak(x, kRate / 2 + kRate * 3 / 4), 0.2f, 0.005f);
    EXPECT_NEAR(lim.gain(), 1.0f, 0.01f);
}

TEST(OutputLimiter, SixteenBitPathMatchesAndGivesTheSameBytesEveryRun) {
    // Twelve loud voices summed with a quarter headroom: over full scale once made up.
    auto make = [] {
        std::vector<int16_t> s(2 * 8192);
        for (std::size_t i = 0; i < 8192; ++i) {
            float sum = 0;
            for (int v = 0; v < 12; ++v)
                sum += 0.08f * std::sin(kTwoPi * (110.0f + 55.0f * v) * static_cast<float>(i) / kRate);
            s[2 * i] = s[2 * i + 1] = static_cast<int16_t>(std::lround(sum * 32767.0f));
        }
        return s;
    };
    std::vector<int16_t> a = make(), b = make();
    ks::OutputLimiter la(settings(4.0f)), lb(settings(4.0f));
    la.process(a.data(), 8192);
    for (std::size_t f = 0; f < 8192; f += 1000)
        lb.process(b.data() + 2 * f, std::min<std::size_t>(1000, 8192 - f));
    EXPECT_EQ(a, b);
    int16_t top = 0;
    for (int16_t v : a)
        top = std::max<int16_t>(top, static_cast<int16_t>(std::abs(v)));
    EXPECT_LE(top, static_cast<int16_t>(std::lround(0.84 * 32768)));
    EXPECT_GT(top, static_cast<int16_t>(std::lround(0.7 * 32768))); // limited, not muted
}

} // namespace

// An effect's light: the flash-off, the plain fade, the pulse, its runaway after a reversal, the hold and
// the end of the pulse.
#include "showcase/lighting.h"

#include <algorithm>
#include <string>

#include "engine/render/light.h"
#include "showcase/showcase_fixture.h"

namespace {

class LightingTest : public kstest::ShowcaseFixture {
protected:
    // fields is the raw inside of the Lighting component's JSON object. The closing step runs one
    // frame, so the component has started before a test looks at it.
    void lamp(const std::string& fields, float intensity) {
        loadRig(R"([{"name": "Lamp", "components": [{"type": "Light", "fields": {"intensity": )" +
                std::to_string(intensity) + R"(}}, {"type": "Lighting", "fields": {)" + fields + "}}]}]");
        step();
    }
    ks::Light& light() const { return component<ks::Light>("Lamp"); }
    Lighting& fx() const { return component<Lighting>("Lamp"); }
    // seconds is a point on the engine's clock, not a duration, and a point already passed runs
    // nothing. Tests that call lamp() twice therefore rely on the clock starting again with each
    // load.
    void until(double seconds) {
        while (engine->time().timeExact() < seconds)
            step();
    }
};

// At a rate of 1 per second the light loses 0.02 a step. The fade stops at the first value at or
// below zero without rounding it up to zero, hence the narrow range just under it.
TEST_F(LightingTest, APlainFadeRunsOutInAboutASecondAndThenStops) {
    lamp(R"("lighting": 1)", 1);
    EXPECT_EQ(fx().lightPower.get(), &light());
    until(0.5);
    EXPECT_NEAR(light().intensity, 0.5f, 0.03f);
    until(1.5);
    const float out = light().intensity;
    EXPECT_LE(out, 0);
    EXPECT_GT(out, -0.03f);
    until(3);
    EXPECT_EQ(light().intensity, out);
}

TEST_F(LightingTest, TheFlashKeepsTheLightOffAndUnfadedForItsTime) {
    lamp(R"("flashFlg": true, "flashTimer": 0.3)", 1);
    until(0.25);
    EXPECT_FALSE(light().enabled());
    // Exact equality, because not even one step of fading may be taken while the flash lasts.
    EXPECT_EQ(light().intensity, 1);
    until(0.4);
    EXPECT_TRUE(light().enabled());
    EXPECT_LT(light().intensity, 1);
}

TEST_F(LightingTest, ThePulseTurnsAtEachBound) {
    lamp(R"("flashingFlg": true, "minLight": 0.2, "maxLight": 1, "lighting": 2)", 0.5f);
    float lo = 1e9f, hi = -1e9f;
    while (engine->time().timeExact() < 3) {
        step();
        lo = std::min(lo, light().intensity);
        hi = std::max(hi, light().intensity);
    }
    // The pulse turns only after a bound is reached, so it may overshoot by one frame's change: 2
    // per second x 0.02 s = 0.04.
    const float perFrame = 2 * 0.02f;
    EXPECT_NEAR(lo, 0.2f, perFrame + 1e-4f);
    EXPECT_NEAR(hi, 1, perFrame + 1e-4f);
}

TEST_F(LightingTest, AReversalMidPulseSendsTheLightAwayFromBothBounds) {
    // Up to 1 by 0.25 s, then dimming: reversed at 0.5 s it brightens for ever; reversed at 0.1 s, while
    // still brightening, it darkens for ever.
    struct Case {
        float revOnTime;
        bool brightens;
    };
    for (const Case c : {Case{0.5f, true}, Case{0.1f, false}}) {
        lamp(R"("flashingFlg": true, "minLight": 0.2, "maxLight": 1, "lighting": 2, "revOnTime": )" +
                 std::to_string(c.revOnTime),
             0.5f);
        // Reversed at 0.5 s, the light climbs from about 0.5 for 2.5 s at 2 per second, to roughly
        // 5.5. Reversed at 0.1 s, it falls from about 0.7 for 2.9 s, to roughly -5.1. Both clear
        // the 4 tested below.
        until(3);
        EXPECT_FLOAT_EQ(fx().lighting, -2) << c.revOnTime;
        if (c.brightens)
            EXPECT_GT(light().intensity, 4) << c.revOnTime;
        else
            EXPECT_LT(light().intensity, -4) << c.revOnTime;
    }
}

TEST_F(LightingTest, AHoldPausesTheFadeForItsTimeAndAHoldOfNoTimeLastsForGood) {
    lamp(R"("keepOnTime": 0.3, "keepTime": 0.5)", 1);
    until(0.35);
    EXPECT_TRUE(fx().lightKeepFlg);
    const float held = light().intensity;
    EXPECT_NEAR(held, 0.68f, 0.03f);
    until(0.75);
    EXPECT_EQ(light().intensity, held);
    // The hold runs from 0.3 to 0.8 s, so by 1.0 s the fade has had another 0.2 s at its rate of 1
    // per second.
    until(1.0);
    EXPECT_FALSE(fx().lightKeepFlg);
    EXPECT_NEAR(light().intensity, held - 0.2f, 0.05f);

    lamp(R"("keepOnTime": 0.3, "keepTime": 0)", 1);
    until(0.35);
    const float stopped = light().intensity;
    until(3);
    EXPECT_TRUE(fx().lightKeepFlg);
    EXPECT_EQ(light().intensity, stopped);
}

TEST_F(LightingTest, EndingThePulseWithAPowerSetsTheIntensityAndANewFadeRate) {
    lamp(R"("flashingFlg": true, "lighting": 2, "flashingOff": 1, "flashingOffPower": 0.5,
            "flashingOffIntensity": 0.8)",
         0.5f);
    until(1.01);
    EXPECT_FALSE(fx().flashingFlg);
    EXPECT_FLOAT_EQ(fx().lighting, 0.5f);
    // The pulse ended at about 1 s with the intensity set to 0.8; 0.4 s at the new rate of 0.5
    // takes off 0.2, leaving 0.6.
    until(1.41);
    EXPECT_NEAR(light().intensity, 0.6f, 0.02f);

    // Without a power the pulse just stops, and the plain fade takes over at the old rate.
    lamp(R"("flashingFlg": true, "lighting": 2, "flashingOff": 1)", 0.5f);
    until(1.01);
    EXPECT_FALSE(fx().flashingFlg);
    EXPECT_FLOAT_EQ(fx().lighting, 2);
}

} // namespace

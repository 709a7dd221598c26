#include "engine/math/mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace ks {
namespace {

TEST(Mathf, ClampAndLerpKeepTWithinRange) {
    EXPECT_EQ(mathf::clamp(5, 0, 3), 3);
    EXPECT_EQ(mathf::clamp(-5, 0, 3), 0);
    EXPECT_FLOAT_EQ(mathf::clamp(0.25f, 0.0f, 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(mathf::clamp01(-2.0f), 0.0f);
    EXPECT_FLOAT_EQ(mathf::lerp(10.0f, 20.0f, 0.25f), 12.5f);
    EXPECT_FLOAT_EQ(mathf::lerp(10.0f, 20.0f, 2.0f), 20.0f);
    EXPECT_FLOAT_EQ(mathf::lerp(10.0f, 20.0f, -1.0f), 10.0f);
    EXPECT_FLOAT_EQ(mathf::lerpUnclamped(10.0f, 20.0f, 2.0f), 30.0f);
}

TEST(Mathf, InverseLerpIsClampedAndZeroForAnEmptyRange) {
    EXPECT_FLOAT_EQ(mathf::inverseLerp(10.0f, 20.0f, 12.5f), 0.25f);
    EXPECT_FLOAT_EQ(mathf::inverseLerp(20.0f, 10.0f, 12.5f), 0.75f);
    EXPECT_FLOAT_EQ(mathf::inverseLerp(10.0f, 20.0f, 40.0f), 1.0f);
    EXPECT_FLOAT_EQ(mathf::inverseLerp(10.0f, 20.0f, 0.0f), 0.0f);
    float same = mathf::inverseLerp(5.0f, 5.0f, 5.0f);
    EXPECT_FALSE(std::isnan(same));
    EXPECT_FLOAT_EQ(same, 0.0f);
}

TEST(Mathf, MoveTowardsStopsOnTheTargetInsteadOfOvershooting) {
    EXPECT_FLOAT_EQ(mathf::moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(mathf::moveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_FLOAT_EQ(mathf::moveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ(mathf::moveTowards(-9.0f, -10.0f, 3.0f), -10.0f);
}

TEST(Mathf, AnglesWrapTheShortWayRound) {
    struct Case {
        float a, b, delta;
    };
    for (Case c :
         {Case{0, 90, 90}, Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 180, 180}, Case{0, -180, 180},
          Case{0, 181, -179}, Case{720, 45, 45}, Case{-30, 30, 60}, Case{0, 540, 180}}) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b);
        float d = mathf::deltaAngle(c.a, c.b);
        EXPECT_NEAR(d, c.delta, 1e-4f);
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
    EXPECT_NEAR(mathf::lerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(mathf::moveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
    EXPECT_FLOAT_EQ(mathf::moveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(Mathf, RepeatAndPingPongStayInRange) {
    EXPECT_FLOAT_EQ(mathf::repeat(370.0f, 360.0f), 10.0f);
    EXPECT_FLOAT_EQ(mathf::repeat(-10.0f, 360.0f), 350.0f);
    EXPECT_FLOAT_EQ(mathf::repeat(720.0f, 360.0f), 0.0f);
    // A tiny negative lands on the period itself in float arithmetic; the result must still be < length.
    float r = mathf::repeat(-1e-8f, 360.0f);
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 360.0f);
    EXPECT_FLOAT_EQ(mathf::repeat(5.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(mathf::pingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(mathf::pingPong(5.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(mathf::pingPong(1.5f, 2.0f), 1.5f);
}

TEST(Mathf, SmoothStepEasesAtBothEnds) {
    EXPECT_FLOAT_EQ(mathf::smoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    EXPECT_FLOAT_EQ(mathf::smoothStep(0.0f, 10.0f, 0.25f), 10.0f * 0.15625f);
    EXPECT_FLOAT_EQ(mathf::smoothStep(0.0f, 10.0f, 2.0f), 10.0f);
}

TEST(Mathf, SmoothDampApproachesWithoutOvershootAndRespectsMaxSpeed) {
    float value = 0.0f, velocity = 0.0f, previous = 0.0f;
    for (int i = 0; i < 300; ++i) {
        value = mathf::smoothDamp(value, 10.0f, velocity, 0.3f, mathf::Infinity, 1.0f / 60.0f);
        ASSERT_GE(value, previous) << "step " << i;
        ASSERT_LE(value, 10.0f) << "step " << i;
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    velocity = 0.0f;
    float capped = 0.0f;
    for (int i = 0; i < 60; ++i)
        capped = mathf::smoothDamp(capped, 1000.0f, velocity, 0.3f, 5.0f, 1.0f / 60.0f);
    EXPECT_LE(capped, 5.0f * 1.0f + 1e-3f);
    EXPECT_GT(capped, 1.0f);

    // Arriving fast, one frame would carry it past the target: it stops there instead.
    velocity = 100.0f;
    EXPECT_FLOAT_EQ(mathf::smoothDamp(9.0f, 10.0f, velocity, 0.3f, mathf::Infinity, 0.1f), 10.0f);
    EXPECT_FLOAT_EQ(velocity, 0.0f);

    velocity = 2.0f;
    EXPECT_FLOAT_EQ(mathf::smoothDamp(3.0f, 10.0f, velocity, 0.3f, mathf::Infinity, 0.0f), 3.0f);
}

TEST(Mathf, RoundingSendsHalvesToEvenAndSaturates) {
    struct Case {
        float in;
        int round, floor;
    };
    for (Case c :
         {Case{0.5f, 0, 0}, Case{1.5f, 2, 1}, Case{2.5f, 2, 2}, Case{-0.5f, 0, -1}, Case{-1.5f, -2, -2},
          Case{-2.5f, -2, -3}, Case{2.4f, 2, 2}, Case{2.6f, 3, 2}, Case{-2.6f, -3, -3}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(mathf::roundToInt(c.in), c.round);
        EXPECT_EQ(mathf::floorToInt(c.in), c.floor);
    }
    EXPECT_EQ(mathf::roundToInt(1e20f), INT_MAX);
    EXPECT_EQ(mathf::floorToInt(-1e20f), INT_MIN);
    EXPECT_EQ(mathf::floorToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Mathf, SignAndApproximately) {
    EXPECT_FLOAT_EQ(mathf::sign(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(mathf::sign(3.0f), 1.0f);
    EXPECT_FLOAT_EQ(mathf::sign(-0.1f), -1.0f);
    EXPECT_TRUE(mathf::approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(mathf::approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(mathf::approximately(1.0f, 1.001f));
    EXPECT_TRUE(mathf::approximately(0.0f, 0.0f));
    EXPECT_FALSE(mathf::approximately(0.0f, 1e-30f));
}

} // namespace
} // namespace ks

/*
 * Feeds a Gearbox invented wheel speeds, with no car or physics, and checks the gear, engine rpm
 * and torque that come out. The box keeps its gear and rpm between updates, so most tests call
 * update in a loop to let it settle before reading it. The Setup is handed in on each call, so
 * torque and revs are read with the one used for the updates.
 */
#include "packages/vehicle/gearbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using vehicle::Gearbox;

const std::vector<float> kRatios{3.5f, 2.1f, 1.45f, 1.1f, 0.87f};

Gearbox::Setup setup() {
    Gearbox::Setup s;
    s.gearRatios = kRatios;
    return s;
}

// Wheel rpm at which the engine turns `engineRpm` in a gear.
float wheelRpmFor(const Gearbox::Setup& s, int gear, float engineRpm) {
    // Only forward gears 1 to 5 are valid here, since gear 1 is index 0. With a finalDrive of 4,
    // first gear turns 3.5 * 4 = 14 times per wheel turn, so 2800 engine rpm is 200 wheel rpm.
    return engineRpm / (s.gearRatios[static_cast<std::size_t>(gear - 1)] * s.finalDrive);
}

TEST(Gearbox, ShiftsUpThroughEveryGearAsTheWheelsSpeedUpAndBackDownAsTheySlow) {
    Gearbox g;
    const Gearbox::Setup s = setup();
    std::vector<int> seen;
    for (float wheel = 0; wheel < 2000; wheel += 5) {
        g.update(s, wheel, false, 1, 0.1f);
        if (seen.empty() || seen.back() != g.gear()) seen.push_back(g.gear());
    }
    // A gear is recorded whenever it changes, so one skipped gear or one drop back on the way up
    // breaks the match.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    for (float wheel = 2000; wheel > 0; wheel -= 5)
        g.update(s, wheel, false, 0, 0.1f);
    EXPECT_EQ(g.gear(), 1);
}

TEST(Gearbox, HoldsAGearAtASteadySpeedJustPastTheShiftPoint) {
    Gearbox g;
    const Gearbox::Setup s = setup();
    // Second gear turns the engine at 2.1 / 3.5 = 0.6 of this speed; a downshift point above that
    // would make the box hunt between the two gears.
    const float wheel = wheelRpmFor(s, 1, s.upshiftRpm + 50);
    int shifts = 0, last = 1;
    for (int i = 0; i < 200; ++i) {
        g.update(s, wheel, false, 1, 0.02f);
        shifts += g.gear() != last;
        last = g.gear();
    }
    EXPECT_EQ(g.gear(), 2);
    EXPECT_EQ(shifts, 1);
}

TEST(Gearbox, ReverseDrivesBackwardsAndTheLimiterCutsTheTorque) {
    Gearbox g;
    const Gearbox::Setup s = setup();
    g.update(s, 0, true, 1, 0.02f);
    EXPECT_EQ(g.gear(), -1);
    EXPECT_LT(g.wheelTorque(s, 1), 0);

    // Flat out in top gear, far past the limiter: the engine stops pushing.
    Gearbox top;
    for (int i = 0; i < 400; ++i)
        top.update(s, 20000, false, 1, 0.02f);
    EXPECT_EQ(top.gear(), 5);
    EXPECT_FLOAT_EQ(top.engineRpm(), s.maxRpm);
    EXPECT_EQ(top.wheelTorque(s, 1), 0);
    EXPECT_FLOAT_EQ(top.revs(s), 1);
}

TEST(Gearbox, TorqueFollowsTheThrottleAndTheCurvePeaksWhereItIsSet) {
    Gearbox g;
    const Gearbox::Setup s = setup();
    for (int i = 0; i < 50; ++i)
        g.update(s, wheelRpmFor(s, 1, s.peakTorqueRpm), false, 1, 0.02f);
    EXPECT_NEAR(g.wheelTorque(s, 0.5f), 0.5f * g.wheelTorque(s, 1), 1e-3f);
    EXPECT_EQ(g.wheelTorque(s, 0), 0);
    EXPECT_FLOAT_EQ(Gearbox::torqueCurve(s, s.peakTorqueRpm), 1);
    EXPECT_LT(Gearbox::torqueCurve(s, s.idleRpm), 1);
    EXPECT_LT(Gearbox::torqueCurve(s, s.maxRpm - 1), 1);
}

TEST(Gearbox, BadNumbersGiveNoNonFiniteTorque) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<float> badRatios{nan, inf};
    Gearbox::Setup s = setup();
    s.gearRatios = badRatios;
    s.finalDrive = inf;
    s.engineTorque = nan;
    Gearbox g;
    // One Gearbox takes all the values in turn, so a NaN kept from an early update would still
    // show at 0 and 500.
    for (float wheel : {nan, inf, -inf, 0.0f, 500.0f}) {
        g.update(s, wheel, false, nan, 0.02f);
        EXPECT_TRUE(std::isfinite(g.wheelTorque(s, 1)));
        EXPECT_TRUE(std::isfinite(g.engineRpm()));
    }
    Gearbox none;
    Gearbox::Setup empty = setup();
    empty.gearRatios = {};
    none.update(empty, 100, false, 1, 0.02f);
    EXPECT_EQ(none.gear(), 1);
    EXPECT_TRUE(std::isfinite(none.wheelTorque(empty, 1)));
}

} // namespace

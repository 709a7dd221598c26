// The forklift's lift: the mast coupling, the limits applied before each move, and both keys at once.
#include "showcase/fork_controller.h"

#include <string>

#include "showcase/showcase_fixture.h"

namespace {

// Limits: fork 0.5..3, mast 1..2 (and the fork couples the mast above 2). 5 units/s: 0.1 per step.
constexpr float kTravel = 0.1f;

// The accessors look their object up by path on every call instead of keeping references, so a
// test can call rig() again, as the world-height test does in a loop.
class ForkControllerTest : public kstest::ShowcaseFixture {
protected:
    // forkExtra is spliced in as raw JSON right after the fork's position, so it has to begin with
    // a comma. The x and z limits are all 9, a value that would show in the positions if the
    // controller read more than y.
    void rig(float forkY, float mastY, const std::string& forkExtra = "") {
        loadRig(R"([{"name": "Forklift", "components": [{"type": "ForkController", "fields": {
                       "fork": "Carriage/Fork", "mast": "Mast", "speedTranslate": 5, "maxY": [9, 3, 9],
                       "minY": [9, 0.5, 9], "maxYmast": [9, 2, 9], "minYmast": [9, 1, 9]}}]},
                    {"name": "Carriage", "children": [{"name": "Fork", "position": [0, )" +
                std::to_string(forkY) + ", 0]" + forkExtra + R"(}]},
                    {"name": "Mast", "position": [0, )" +
                std::to_string(mastY) + ", 0]}]");
    }
    float forkY() const { return at("Carriage/Fork").position().y; }
    float mastY() const { return at("Mast").position().y; }
    ForkController& lift() const { return component<ForkController>("Forklift"); }
};

// Coupling needs the fork strictly above 2 and is decided before the move. Step one tests 2 and
// lifts the fork alone to 2.1; step two tests 2.1, so the mast goes along.
TEST_F(ForkControllerTest, AtExactlyTheMastLimitTheForkRisesAloneThenCarriesTheMast) {
    rig(2, 1.5f);
    press(ks::Key::PageUp);
    step();
    EXPECT_FALSE(lift().mastMoveTrue);
    EXPECT_NEAR(forkY(), 2 + kTravel, 1e-5);
    EXPECT_FLOAT_EQ(mastY(), 1.5f);
    step();
    EXPECT_TRUE(lift().mastMoveTrue);
    EXPECT_NEAR(forkY(), 2 + 2 * kTravel, 1e-5);
    EXPECT_NEAR(mastY(), 1.5f + kTravel, 1e-5);
}

// At 2.5 the fork is coupled, so the mast is under test too. If one key won, five steps would show
// as a shift of about 0.5 in both parts.
TEST_F(ForkControllerTest, BothKeysTogetherCancelForTheForkAndTheCoupledMast) {
    rig(2.5f, 1.5f);
    press(ks::Key::PageUp);
    press(ks::Key::PageDown);
    step(5);
    EXPECT_TRUE(lift().mastMoveTrue);
    EXPECT_NEAR(forkY(), 2.5f, 1e-5);
    EXPECT_NEAR(mastY(), 1.5f, 1e-5);
}

// Limits are tested first and the move follows. 2.95 passes the test and ends at 3.05; from then
// on each step sets the fork to 3 and adds 0.1, giving 3.1 however long the key is held.
TEST_F(ForkControllerTest, HeldPastAnUpperLimitEachPartHoversOneStepAboveIt) {
    rig(2.95f, 1.5f);
    press(ks::Key::PageUp);
    step();
    EXPECT_NEAR(forkY(), 3.05f, 1e-5); // under the limit when tested, so not pulled back
    step(20);
    EXPECT_NEAR(forkY(), 3 + kTravel, 1e-5);
    EXPECT_NEAR(mastY(), 2 + kTravel, 1e-5);
    release(ks::Key::PageUp);
    // With no key down the limit is still applied but no move follows, so one step leaves both
    // parts exactly on their limits.
    step();
    EXPECT_FLOAT_EQ(forkY(), 3);
    EXPECT_FLOAT_EQ(mastY(), 2);
}

TEST_F(ForkControllerTest, HeldAtTheLowerLimitTheForkIsSetBackThenLowered) {
    rig(0.5f, 1.5f);
    press(ks::Key::PageDown);
    // A fork sinking freely would read 0.4, 0.3, 0.2. Setting it back to 0.5 before each move
    // makes it read 0.4 every time.
    for (int i = 0; i < 3; ++i) {
        step();
        EXPECT_NEAR(forkY(), 0.5f - kTravel, 1e-5);
    }
    EXPECT_FLOAT_EQ(mastY(), 1.5f);
}

TEST_F(ForkControllerTest, TheMastGoesDownWithTheForkOnlyWhileTheForkIsAboveTheMastLimit) {
    // 2.25 keeps the tested heights clear of exactly 2, where rounding could decide the coupling:
    // 2.25, 2.15 and 2.05 are above it, 1.95 is below.
    rig(2.25f, 1.8f);
    press(ks::Key::PageDown);
    step(3); // 2.25 -> 1.95: coupled in each of these steps
    EXPECT_NEAR(forkY(), 1.95f, 1e-5);
    EXPECT_NEAR(mastY(), 1.5f, 1e-5);
    step(4);
    EXPECT_NEAR(forkY(), 1.55f, 1e-5);
    EXPECT_NEAR(mastY(), 1.5f, 1e-5);
    // Raised again, the mast waits until the fork is above the limit.
    release(ks::Key::PageDown);
    press(ks::Key::PageUp);
    // The heights tested in these five steps run from 1.55 to 1.95, so the mast stays although the
    // fork ends at 2.05. Only the next step tests 2.05 and moves it.
    step(5); // 1.55 -> 2.05
    EXPECT_NEAR(mastY(), 1.5f, 1e-5);
    step();
    EXPECT_NEAR(mastY(), 1.5f + kTravel, 1e-5);
}

TEST_F(ForkControllerTest, LimitsAreWorldHeightsAndAPartAtALimitStays) {
    struct Case {
        float forkLocal, mastY, forkWorldAfter, mastAfter;
        bool coupled; // from the world height too
    };
    // The fork hangs under a carriage raised by 1, so its world height is its local one plus 1.
    for (Case c : {Case{2.5f, 2.5f, 3, 2, true}, Case{-1, 0.2f, 0.5f, 1, false}, Case{2, 2, 3, 2, true},
                   Case{1, 1.5f, 2, 1.5f, false}, Case{1.5f, 1.5f, 2.5f, 1.5f, true}}) {
        rig(c.forkLocal, c.mastY);
        // No key is pressed here, so any change comes from the limits alone. A local 1.5 is a
        // world 2.5 and couples, while a local 1 is exactly 2 and does not.
        at("Carriage").setPosition({0, 1, 0});
        step();
        EXPECT_FLOAT_EQ(forkY(), c.forkWorldAfter) << c.forkLocal;
        EXPECT_FLOAT_EQ(mastY(), c.mastAfter) << c.mastY;
        EXPECT_EQ(lift().mastMoveTrue, c.coupled) << c.forkLocal;
        EXPECT_FLOAT_EQ(at("Carriage/Fork").localPosition().y, c.forkWorldAfter - 1);
        EXPECT_FLOAT_EQ(at("Carriage/Fork").position().x, 0); // only the limits' y is read
        EXPECT_FLOAT_EQ(at("Mast").position().z, 0);
    }
}

// Turned 90 degrees about z, the fork's up axis lies level, so a lift shifts it sideways and its
// height stays 1. The axis and the start are read before the step to predict the end point.
TEST_F(ForkControllerTest, TheForkMovesAlongItsOwnUpAxis) {
    rig(1, 1.5f, R"(, "rotation": [0, 0, 90])");
    const ks::Vector3 start = at("Carriage/Fork").position();
    const ks::Vector3 up = at("Carriage/Fork").up();
    press(ks::Key::PageUp);
    step();
    EXPECT_TRUE(ks::Vector3::approxEqual(at("Carriage/Fork").position(), start + up * kTravel));
    EXPECT_NEAR(forkY(), 1, 1e-5);
}

TEST_F(ForkControllerTest, DisabledItFreezesTheRig) {
    rig(2.5f, 1.5f);
    lift().setEnabled(false);
    press(ks::Key::PageUp);
    step(3);
    EXPECT_FLOAT_EQ(forkY(), 2.5f);
    EXPECT_FLOAT_EQ(mastY(), 1.5f);
    // The key was held through three disabled steps, yet the first enabled one moves the fork by a
    // single 0.1: lost travel is not made up.
    lift().setEnabled(true);
    step();
    EXPECT_NEAR(forkY(), 2.5f + kTravel, 1e-5);
    EXPECT_EQ(problems(), 0u);
}

} // namespace

// The telehandler: boom pitch, the carriage tilt it carries (unbounded upwards), the tilt keys' bounds,
// the telescope, and the carriage pose rewritten every step.
#include "showcase/telehandler_forklift_controller.h"

#include <string>

#include "showcase/showcase_fixture.h"

namespace {

// 50 degrees/s and 5 units/s: 1 degree and 0.1 units per step.
class TelehandlerTest : public kstest::ShowcaseFixture {
protected:
    // The boom starts at 20 degrees between its limits of 10 and 30, and the inner part may slide
    // from 0.5 to 2 along z. Only the carriage's tilt and the inner part's start vary between
    // tests.
    void rig(float tilt, float innerZ = 1) {
        loadRig(
            R"([{"name": "Telehandler", "components": [{"type": "TelehandlerForkliftController", "fields": {
                       "Arrow1": "Boom", "Arrow2": "Boom/Inner", "detail1": "Boom/Inner/Carriage",
                       "maxAngleArr": 30, "minAngleArr": 10, "maxAngleDet": 15, "minAngleDet": 2,
                       "ArrowSpeed": 50, "Arrow2SpeedForward": 5, "forwardPos": [0, 0, 2], "rearPos": [0, 0, 0.5]}}]},
                    {"name": "Boom", "rotation": [20, 0, 0], "children": [{"name": "Inner", "position": [0, 0, )" +
            std::to_string(innerZ) + R"(], "children": [{"name": "Carriage", "rotation": [)" +
            std::to_string(tilt) + R"(, 20, 0]}]}]}])");
    }
    TelehandlerForkliftController& controller() const {
        return component<TelehandlerForkliftController>("Telehandler");
    }
    // Reads the angle the controller keeps, which changes with the keys despite the field's name.
    // carriageAt() checks the transform that the controller writes from it.
    float tilt() const { return controller().startRotDet.x; }
    // Degrees between the boom and a pitch about x.
    float boomOff(float pitch) const {
        return ks::Quaternion::angle(at("Boom").localRotation(), ks::Quaternion::euler(pitch, 0, 0));
    }
    // Compares rotations rather than angles, since several sets of Euler angles can describe the
    // same rotation.
    bool carriageAt(ks::Vector3 euler) const {
        return ks::Quaternion::approxEqual(at("Boom/Inner/Carriage").localRotation(),
                                           ks::Quaternion::euler(euler));
    }
    float innerZ() const { return at("Boom/Inner").localPosition().z; }
};

TEST_F(TelehandlerTest, CreationReadsTheCarriageAngles) {
    // No step follows, so the angles must already be there once the rig has loaded.
    rig(10);
    EXPECT_NEAR(controller().startRotDet.x, 10, 1e-3);
    EXPECT_NEAR(controller().startRotDet.y, 20, 1e-3);
    EXPECT_NEAR(controller().startRotDet.z, 0, 1e-3);
}

TEST_F(TelehandlerTest, PageUpStopsTheBoomAtItsAngleButKeepsTiltingTheCarriage) {
    rig(10);
    press(ks::Key::PageUp);
    step(5);
    EXPECT_NEAR(boomOff(25), 0, 1e-2);
    // 60 steps in all: the boom goes from 20 to its limit of 30 and stays, while the tilt goes on
    // from 10 to 70.
    step(55);
    EXPECT_NEAR(boomOff(30), 0, 1e-2);
    EXPECT_NEAR(tilt(), 70, 1e-3); // far past maxAngleDet
    EXPECT_TRUE(carriageAt({70, 20, 0}));
}

TEST_F(TelehandlerTest, PageDownLowersTheBoomAndTheTiltOnlyWhileItIsAboveZero) {
    rig(1.5f);
    press(ks::Key::PageDown);
    step();
    EXPECT_NEAR(tilt(), 0.5f, 1e-4);
    step();
    EXPECT_NEAR(tilt(), -0.5f, 1e-4);
    // The tilt ran 1.5, 0.5, -0.5 and now stops, as it is no longer above zero. The boom has its
    // own limit and keeps going: 15 after five steps, then 10.
    step(3);
    EXPECT_NEAR(tilt(), -0.5f, 1e-4);
    EXPECT_NEAR(boomOff(15), 0, 1e-2);
    step(10);
    EXPECT_NEAR(boomOff(10), 0, 1e-2);
}

TEST_F(TelehandlerTest, BothBoomKeysTogetherLeaveBoomAndTiltWhereTheyWere) {
    // Zero is the hard case: PageDown alone lowers no tilt there, yet the pair must still not let
    // it creep upwards.
    for (float start : {5.0f, 0.0f}) {
        rig(start);
        press(ks::Key::PageUp);
        press(ks::Key::PageDown);
        step(4);
        EXPECT_NEAR(boomOff(20), 0, 1e-2) << start;
        EXPECT_NEAR(tilt(), start, 1e-4) << start;
    }
}

struct TiltCase {
    float start;
    ks::Key key;
    float after;
};

class TelehandlerTilt : public TelehandlerTest, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(TelehandlerTilt, HomeAndEndTestTheirBoundBeforeTheChange) {
    // The rig's own tilt does not matter here, as the line below replaces it.
    rig(0);
    // Set exactly: an angle read back from a rotation may land a hair either side of a bound.
    controller().startRotDet = {GetParam().start, 20, 0};
    press(GetParam().key);
    step();
    EXPECT_NEAR(tilt(), GetParam().after, 1e-3);
    EXPECT_TRUE(carriageAt({GetParam().after, 20, 0}));
}

INSTANTIATE_TEST_SUITE_P(Bounds, TelehandlerTilt,
                         ::testing::Values(TiltCase{10, ks::Key::Home, 9}, TiltCase{2, ks::Key::Home, 2},
                                           TiltCase{1, ks::Key::Home, 1}, TiltCase{2.5f, ks::Key::Home, 1.5f},
                                           TiltCase{10, ks::Key::End, 11}, TiltCase{15, ks::Key::End, 15},
                                           TiltCase{16, ks::Key::End, 16},
                                           TiltCase{14.5f, ks::Key::End, 15.5f}));

TEST_F(TelehandlerTest, TheTelescopeMovesWithoutOvershootAndBothKeysCancel) {
    rig(10, 1);
    press(ks::Key::L);
    press(ks::Key::K);
    step(3);
    EXPECT_NEAR(innerZ(), 1, 1e-5);
    release(ks::Key::K);
    // Ten steps cover the distance from 1 to 2; the other twenty would show any overshoot. The way
    // back to 0.5 takes fifteen.
    step(30);
    EXPECT_FLOAT_EQ(innerZ(), 2);
    release(ks::Key::L);
    press(ks::Key::K);
    step(30);
    EXPECT_FLOAT_EQ(innerZ(), 0.5f);
}

TEST_F(TelehandlerTest, TheCarriageIsPutBackEveryStepAndFrozenWhileDisabled) {
    rig(10);
    step();
    // Moves the transform behind the controller's back; the kept angles are untouched, so the next
    // step restores them.
    at("Boom/Inner/Carriage").setLocalEulerAngles({40, 0, 0});
    step();
    EXPECT_TRUE(carriageAt({10, 20, 0}));

    controller().setEnabled(false);
    // The key stays down while the controller is off. Those three steps are not made up later: the
    // tilt moves by just one degree once it is on again.
    press(ks::Key::End);
    step(3);
    EXPECT_NEAR(tilt(), 10, 1e-4);
    controller().setEnabled(true);
    step();
    EXPECT_NEAR(tilt(), 11, 1e-4);
    EXPECT_EQ(problems(), 0u);
}

} // namespace

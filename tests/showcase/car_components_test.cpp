// The cockpit display: the lights blinking every 2 seconds, the demo value driving the needles, the
// steering wheel and front wheels, and the readouts.
#include "showcase/car_components.h"

#include <string>
#include <vector>

#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "showcase/showcase_fixture.h"

namespace {

// Only the two light references are set. The test built on this scene also expects no problems in
// the log, so needles, wheels and readouts left unset must pass quietly.
constexpr const char* kLightsOnly = R"([{"name": "Car", "components": [{"type": "CarComponents", "fields": {
        "frontLightEffects": "Car/Front", "brakeEffects": "Car/Brake"}}],
    "children": [{"name": "Front"}, {"name": "Brake"}]}])";

// Each needle starts at the low end of its range (z 10 and z 20), so it rests where demo value 0
// points. FL and FR have different tilts so a test can tell whose tilt ends up on the right wheel.
// "Car/Speed" is a needle, while the root "Speed" is a text. The bar ends at 3000, below the
// highest rpm tested.
constexpr const char* kCockpit = R"([{"name": "Car", "components": [{"type": "CarComponents", "fields": {
        "frontLightEffects": "Car/Front", "brakeEffects": "Car/Brake",
        "SpeedNeedle": "Car/Speed", "SpeedNeedleRotateRange": [10, 190], "_NeedleSmoothing": 1,
        "RpmNeedle": "Car/Rpm", "RpmNeedleRotateRange": [20, 120],
        "steeringWheel": "Car/Wheel", "wheel_FL": "Car/FL", "wheel_FR": "Car/FR",
        "txtSpeed": "Speed", "txtRPM": "Rpm", "sliderRPM": "Bar"}}],
    "children": [{"name": "Front"}, {"name": "Brake"}, {"name": "Speed", "rotation": [30, 40, 10]},
                 {"name": "Rpm", "rotation": [0, 0, 20]}, {"name": "Wheel", "rotation": [20, 0, 0]},
                 {"name": "FL", "rotation": [5, 0, 3]}, {"name": "FR", "rotation": [-8, 0, -6]}]},
    {"name": "Speed", "components": [{"type": "Text"}]}, {"name": "Rpm", "components": [{"type": "Text"}]},
    {"name": "Bar", "components": [{"type": "Slider", "fields": {"maxValue": 3000}}]}])";

class CarComponentsTest : public kstest::ShowcaseFixture {
protected:
    CarComponents& display() const { return component<CarComponents>("Car"); }
    bool shown(const std::string& path) const { return at(path).sceneObject().activeSelf(); }
    // Runs frames until the game clock has passed `seconds`.
    void until(double seconds) {
        // Stops on the first frame at or past the given time, so it may overshoot by up to a
        // frame, and does nothing if that time has already passed. Callers therefore check about
        // 0.1 s either side of a blink.
        while (engine->time().timeExact() < seconds)
            step();
    }
};

TEST_F(CarComponentsTest, WithOnlyTheLightsBothBlinkEveryTwoSecondsAndTheDemoValueRisesAndFalls) {
    loadRig(kLightsOnly);
    step();
    EXPECT_TRUE(display().blink);
    EXPECT_TRUE(shown("Car/Front"));
    EXPECT_TRUE(shown("Car/Brake"));
    until(1.9);
    EXPECT_TRUE(shown("Car/Front"));
    // The demo value climbs by 1 a second, 0.02 in each 0.02 s frame; the tolerance allows for a
    // frame or two of overshoot.
    EXPECT_NEAR(display().rotateNeedles, 1.9f, 0.05f);
    until(2.1);
    EXPECT_FALSE(display().frontLightsOn);
    EXPECT_FALSE(shown("Car/Front"));
    EXPECT_FALSE(shown("Car/Brake"));
    until(3.9);
    // After the blink at 2 s the value runs back down at the same rate: about 2 - 1.9 = 0.1. The
    // tolerance is wider because the turning point can also fall a frame late.
    EXPECT_NEAR(display().rotateNeedles, 0.1f, 0.07f);
    until(4.1);
    EXPECT_TRUE(shown("Car/Front"));
    EXPECT_TRUE(shown("Car/Brake"));
    EXPECT_EQ(problems(), 0u);
}

TEST_F(CarComponentsTest, TheNeedlesEaseTowardsTheirRangeKeepingTheirStartTilt) {
    loadRig(kCockpit);
    step();
    // One frame: demo value 0.02, target 10 + 180 x 0.02, and 2% of the way there.
    EXPECT_NEAR(at("Car/Speed").localEulerAngles().z, 10 + 3.6f * 0.02f, 1e-3);
    EXPECT_TRUE(ks::Vector3::approxEqual(display().SpeedEulers, {30, 40, 10}, 1e-3f));

    display()._NeedleSmoothing = 1000; // the needles jump to their targets
    // Blinking is still on and the value rising, so the coming frame adds 0.02 before the needles
    // are placed. That gives 0.52, hence 10 + 180 x 0.52 = 103.6 for speed and 20 + 100 x 0.52 =
    // 72 for rpm.
    display().rotateNeedles = 0.5f;
    step();
    const ks::Vector3 speed = at("Car/Speed").localEulerAngles();
    EXPECT_NEAR(speed.x, 30, 1e-3);
    EXPECT_NEAR(speed.y, 40, 1e-3);
    EXPECT_NEAR(speed.z, 10 + 180 * 0.52f, 1e-2);
    EXPECT_NEAR(at("Car/Rpm").localEulerAngles().z, 20 + 100 * 0.52f, 1e-2);

    display().rotateNeedles = 1.7f; // beyond 1 the target is the range's end
    step();
    EXPECT_NEAR(at("Car/Speed").localEulerAngles().z, 190, 1e-2);
    EXPECT_NEAR(at("Car/Rpm").localEulerAngles().z, 120, 1e-2);
}

TEST_F(CarComponentsTest, TheFrontWheelsBothTakeTheLeftWheelsTiltAndTheSteeringWheelTurnsTheOtherWay) {
    loadRig(kCockpit);
    step();
    display().blink = false; // hold the demo value still
    display().rotateNeedles = 1;
    // Six seconds of frames, so that the angles compared below are settled ones and not a point on
    // the way.
    step(300);
    EXPECT_TRUE(ks::Quaternion::approxEqual(at("Car/Wheel").localRotation(), ks::Quaternion::euler(20, 0, 15),
                                            1e-3f));
    EXPECT_TRUE(
        ks::Quaternion::approxEqual(at("Car/FL").localRotation(), ks::Quaternion::euler(5, -15, 3), 1e-3f));
    // FR was loaded with tilt (-8, 0, -6), yet ends with FL's 5 and 3. Both wheels yaw by -15
    // while the steering wheel rolls by +15.
    EXPECT_TRUE(
        ks::Quaternion::approxEqual(at("Car/FR").localRotation(), ks::Quaternion::euler(5, -15, 3), 1e-3f));
}

TEST_F(CarComponentsTest, TheReadoutsTruncateTowardZeroAndTheBarKeepsWithinItsRange) {
    struct Case {
        float value;
        const char *speed, *rpm;
        float bar;
    };
    // Speed is the value x 100 and rpm the value x 1000, both cut and not rounded: -56.78 reads
    // "-56", where rounding down would give "-57". The bar takes the rpm with its fraction,
    // 1234.5, but is held to 0..3000, so at 4.0 the text says 4000 while the bar stops at 3000.
    const std::vector<Case> cases = {
        {1.2345f, "123", "1234", 1234.5f}, {-0.5678f, "-56", "-567", 0}, {4.0f, "400", "4000", 3000}};
    loadRig(kCockpit);
    step();
    // With blinking on, each step would first move the value by 0.02, and 1.2345 would no longer
    // read "123".
    display().blink = false;
    for (const Case& c : cases) {
        display().rotateNeedles = c.value;
        step();
        EXPECT_EQ(component<ks::Text>("Speed").text, c.speed) << c.value;
        EXPECT_EQ(component<ks::Text>("Rpm").text, c.rpm) << c.value;
        EXPECT_NEAR(component<ks::Slider>("Bar").value, c.bar, 1e-2) << c.value;
    }
}

} // namespace

#include "packages/vehicle/mobile_controls.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "package_fixture.h"
#include "packages/vehicle/hold_button.h"
#include "packages/vehicle/steering_wheel_control.h"
#include "packages/vehicle/vehicle_controller.h"
#include "engine/core/engine.h"

namespace {

using ks::InputEventType;
using vehicle::MobileController;
using vehicle::VehicleSceneManager;
using vehicle::VehicleSettings;

// On a 1280x720 screen one canvas unit is one pixel. Buttons: left at (100, 100), right (260, 100),
// accelerate (1180, 100), brake (1020, 100). Wheel: centred at (200, 200), 300 across; pedals at
// (1180, 150) and (1020, 150).
std::string controlsScene(const std::string& more = "") {
    // Giving both anchors the same value pins the control to one corner and makes sizeDelta its
    // actual size. Anchored at [1, 0], an offset of [-100, 100] on a 1280 wide screen lands at
    // (1180, 100).
    auto rect = [](const char* anchor, const char* pos, const char* size) {
        return std::string(R"({"type": "RectTransform", "fields": {"anchorMin": )") + anchor +
               R"(, "anchorMax": )" + anchor + R"(, "anchoredPosition": )" + pos + R"(, "sizeDelta": )" +
               size + "}}";
    };
    // The panels fill the whole canvas, so the corners their children are anchored to are the
    // screen's corners.
    const std::string stretch =
        R"({"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}})";
    // The action numbers used below are 1 for left, 2 for right, 3 for accelerate and 4 for brake;
    // the pedals beside the wheel reuse 3 and 4.
    auto button = [&](const char* name, const char* anchor, const char* pos, int action,
                      const char* size = "[120, 120]") {
        return std::string(R"({"name": ")") + name + R"(", "components": [)" + rect(anchor, pos, size) +
               R"(, {"type": "Image"}, {"type": "HoldButton", "fields": {"action": )" +
               std::to_string(action) + "}}]}";
    };
    return "[" + std::string(kstest::kGround) + R"(,
        {"template": "VehicleTestCar", "name": "Car"},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Controls", "components": [)" +
           stretch + R"(, {"type": "MobileControls", "fields":
              {"touchButtons": "Canvas/Controls/Buttons", "steeringWheel": "Canvas/Controls/Wheel"}}], "children": [
            {"name": "Buttons", "components": [)" +
           stretch + R"(], "children": [)" + button("Left", "[0, 0]", "[100, 100]", 1) + "," +
           button("Right", "[0, 0]", "[260, 100]", 2) + "," +
           button("Accelerate", "[1, 0]", "[-100, 100]", 3) + "," +
           button("Brake", "[1, 0]", "[-260, 100]", 4) + R"(]},
            {"name": "Wheel", "components": [)" +
           stretch + R"(], "children": [
              {"name": "SteeringWheel", "components": [)" +
           rect("[0, 0]", "[200, 200]", "[300, 300]") +
           R"(, {"type": "Image"}, {"type": "SteeringWheelControl"}]},)" +
           button("Gas", "[1, 0]", "[-100, 150]", 3, "[120, 200]") + "," +
           button("Pedal", "[1, 0]", "[-260, 150]", 4, "[120, 200]") + R"(]}]}]})" + more + "]";
}

// These points repeat the centres laid out in controlsScene, so a control moved there must be
// moved here too.
const ks::Vector2 kLeft{100, 100}, kRight{260, 100}, kAccelerate{1180, 100}, kBrake{1020, 100};
const ks::Vector2 kWheel{200, 200}, kGas{1180, 150};

class MobileControlsTest : public kstest::PackageTest {
protected:
    void start(bool controllable = true) {
        scene(controlsScene());
        // Registration needs the loaded car, so it follows the scene. It also decides whether
        // touch input may reach that car.
        VehicleSceneManager::instance().registerPlayerVehicle(component<vehicle::VehicleController>("Car"),
                                                              controllable);
        // The car gets a second to settle, so that positions read after start() serve as a resting
        // place.
        seconds(1);
    }
    const vehicle::DriverInput& sent() { return VehicleSceneManager::instance().touchInput(); }
    vehicle::MobileControls& controls() { return component<vehicle::MobileControls>("Canvas/Controls"); }
    // The pointer is moved first, so that it is already over the control when the press arrives.
    void pressAt(ks::Vector2 p) {
        pointer(InputEventType::PointerMove, p);
        pointer(InputEventType::PointerDown, p);
    }
    void moveTo(ks::Vector2 p) { pointer(InputEventType::PointerMove, p); }
    void releaseAt(ks::Vector2 p) { pointer(InputEventType::PointerUp, p); }
};

struct SchemeCase {
    const char* name;
    MobileController scheme;
    bool buttons, wheel;
};

void PrintTo(const SchemeCase& c, std::ostream* os) {
    *os << c.name;
}

class Schemes : public MobileControlsTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(Schemes, ShowOnlyTheirOwnControls) {
    start();
    // The scheme is changed while the scene is running, so the panels have to switch without a
    // reload.
    VehicleSettings::instance().mobileController = GetParam().scheme;
    step();
    EXPECT_EQ(object("Canvas/Controls/Buttons").activeSelf(), GetParam().buttons);
    EXPECT_EQ(object("Canvas/Controls/Wheel").activeSelf(), GetParam().wheel);
    EXPECT_EQ(controls().shownScheme(), GetParam().scheme);
}

INSTANTIATE_TEST_SUITE_P(
    All, Schemes,
    ::testing::Values(SchemeCase{"TouchScreenButtons", MobileController::TouchScreenButtons, true, false},
                      SchemeCase{"Gyro", MobileController::Gyro, false, false},
                      SchemeCase{"SteeringWheel", MobileController::SteeringWheel, false, true},
                      SchemeCase{"Joystick", MobileController::Joystick, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MobileControlsTest, HeldButtonsDriveThePlayerVehicleSeveralFingersAtOnce) {
    start();
    const ks::Vector3 rest = object("Car").transform().position();
    touch(InputEventType::TouchDown, 1, kAccelerate);
    touch(InputEventType::TouchDown, 2, kLeft);
    // The second step leaves time for a press to pass from the button through the controls to the
    // shared input.
    step(2);
    EXPECT_EQ(sent().drive, 1);
    EXPECT_EQ(sent().steer, -1);
    seconds(2);
    auto& car = component<vehicle::VehicleController>("Car");
    EXPECT_GT(car.speedKmh(), 10);
    EXPECT_LT(object("Car").transform().position().x, rest.x - 0.5f) << "turned left";

    touch(InputEventType::TouchUp, 2, kLeft);
    // No TouchUp is sent here, so leaving the button's area has to release it by itself.
    touch(InputEventType::TouchMove, 1, {640, 400}); // the finger slides off the accelerator
    step(2);
    EXPECT_EQ(sent().steer, 0);
    EXPECT_EQ(sent().drive, 0);
    touch(InputEventType::TouchUp, 1, {640, 400});
    touch(InputEventType::TouchDown, 3, kBrake);
    step(2);
    // Brake and accelerator share one value, with the brake as its negative end.
    EXPECT_EQ(sent().drive, -1);
}

TEST_F(MobileControlsTest, ThePointerPressesAButtonUntilReleasedOrSlidOff) {
    start();
    pressAt(kBrake);
    step();
    step();
    EXPECT_TRUE(component<vehicle::HoldButton>("Canvas/Controls/Buttons/Brake").held());
    EXPECT_EQ(sent().drive, -1);
    releaseAt(kBrake);
    step(2);
    EXPECT_EQ(sent().drive, 0);

    pressAt(kRight);
    step(2);
    EXPECT_EQ(sent().steer, 1);
    moveTo({640, 400}); // off the button, still held down
    step(2);
    EXPECT_EQ(sent().steer, 0);
    releaseAt({640, 400});
    step();
}

TEST_F(MobileControlsTest, ANotControllableVehicleGetsNoTouchInput) {
    start(false);
    const ks::Vector3 rest = object("Car").transform().position();
    touch(InputEventType::TouchDown, 1, kAccelerate);
    seconds(2);
    EXPECT_EQ(sent().drive, 0);
    // input() holds what the controls read, while sent() holds what the vehicle is given. The
    // press has to show in the first and be held back from the second.
    EXPECT_EQ(controls().input().drive, 1) << "the button itself is held";
    EXPECT_LT(ks::Vector3::distance(object("Car").transform().position(), rest), 0.02f);
}

TEST_F(MobileControlsTest, TheWheelTurnsAsItIsDraggedRoundAndWindsBackWhenLetGo) {
    start();
    VehicleSettings::instance().mobileController = MobileController::SteeringWheel;
    step();
    auto& wheel = component<vehicle::SteeringWheelControl>("Canvas/Controls/Wheel/SteeringWheel");
    // From three o'clock round to six: a quarter turn clockwise, steering right.
    pressAt(kWheel + ks::Vector2{100, 0});
    step();
    // The drag goes through the halfway point at 45 degrees, so the wheel is followed round its
    // rim in small turns.
    moveTo(kWheel + ks::Vector2{71, -71});
    step();
    moveTo(kWheel + ks::Vector2{0, -100});
    step();
    // The angle counts anticlockwise as positive while steer counts right as positive, so -90
    // degrees gives +90 / maxWheelAngle.
    EXPECT_NEAR(wheel.wheelAngle(), -90, 1);
    EXPECT_NEAR(wheel.steer(), 90 / wheel.maxWheelAngle, 0.01f);
    // The wheel's own value is ready before the shared input is compared with it, hence one more
    // step.
    step();
    EXPECT_NEAR(sent().steer, wheel.steer(), 1e-4f);
    ks::Vector3 shown =
        object("Canvas/Controls/Wheel/SteeringWheel").transform().localRotation() * ks::Vector3::up();
    EXPECT_GT(shown.x, 0.99f) << "the picture's top turned to the right";

    // Dragged on past full lock it stops there; the gas pedal works with a second finger meanwhile.
    for (ks::Vector2 p :
         {ks::Vector2{-100, 0}, ks::Vector2{0, 100}, ks::Vector2{100, 0}, ks::Vector2{0, -100}}) {
        // Each move is a clockwise quarter turn, from six o'clock by way of nine, twelve and three
        // back to six. Without a stop the angle would reach -90 - 360 = -450.
        moveTo(kWheel + p);
        step();
    }
    EXPECT_FLOAT_EQ(wheel.wheelAngle(), -wheel.maxWheelAngle);
    touch(InputEventType::TouchDown, 7, kGas);
    step(2);
    EXPECT_EQ(sent().drive, 1);
    EXPECT_EQ(sent().steer, 1);

    releaseAt(kWheel + ks::Vector2{0, -100});
    touch(InputEventType::TouchUp, 7, kGas);
    seconds(1);
    // The wheel has to come to rest at exactly zero, since any remainder would keep the car
    // steering slightly.
    EXPECT_EQ(wheel.wheelAngle(), 0);
    EXPECT_EQ(sent().steer, 0);
    EXPECT_EQ(sent().drive, 0);
}

TEST_F(MobileControlsTest, SwitchingSchemeLetsGoOfWhatTheHiddenPanelHeld) {
    start();
    // The wheel covers 50 to 350 on both axes, so this finger at (100, 100) will be resting on it
    // once the scheme changes.
    touch(InputEventType::TouchDown, 1, kLeft);
    step(2);
    EXPECT_EQ(sent().steer, -1);
    // The finger stays where the wheel now is; resting there does not grab it.
    VehicleSettings::instance().mobileController = MobileController::SteeringWheel;
    step(2);
    // Zero steer shows two things at once: the hidden Left button no longer counts, and the wheel
    // has not taken up the finger.
    EXPECT_EQ(sent().steer, 0);
    // The finger was never lifted, so the button must have let go because its panel was hidden.
    EXPECT_FALSE(component<vehicle::HoldButton>("Canvas/Controls/Buttons/Left").held());
}

} // namespace

// What the driver reads off the car: the dashboard's speed and gear, and the brake and reverse lights,
// through a drive forward, a stop on the brake, reversing and letting go.
#include <gtest/gtest.h>

#include "package_fixture.h"
#include "packages/vehicle/drive_hud.h"
#include "packages/vehicle/vehicle_controller.h"
#include "packages/vehicle/vehicle_lights.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"

namespace {

// Drives a test car on flat ground through axis and key input and reads the result where the
// driver would see it: the dashboard texts, the gear box colour and the lamp meshes. SetUp
// connects the lamps to two separate meshes and registers the car as the player's vehicle, as the
// dashboard's fields name no car. Expected colours are read from the components themselves, so
// changing a colour does not break a test. The long test is one continuous drive, in which each
// stage starts from the motion the last one left.
class DriveHudAndLights : public kstest::PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        scene(std::string("[") + kstest::kGround + R"(, {"template": "VehicleTestCar", "name": "Car"},
            {"name": "Tail", "components": [{"type": "MeshRenderer"}]},
            {"name": "Reverse", "components": [{"type": "MeshRenderer"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Dash", "components": [{"type": "DriveHud", "fields": {
                  "speedLabel": "Canvas/Dash/Speed", "gearLabel": "Canvas/Dash/Gear", "gearBox": "Canvas/Dash/Box"}}],
               "children": [{"name": "Speed", "components": [{"type": "Text"}]},
                            {"name": "Gear", "components": [{"type": "Text"}]},
                            {"name": "Box", "components": [{"type": "Image"}]}]}]}])");
        // The lights are added after the scene is loaded because they refer to meshes that exist
        // only from then on.
        auto& lights = object("Car").addComponent<vehicle::VehicleLights>();
        lights.brakeLights = {ks::Ref<ks::MeshRenderer>(&component<ks::MeshRenderer>("Tail"))};
        lights.reverseLights = {ks::Ref<ks::MeshRenderer>(&component<ks::MeshRenderer>("Reverse"))};
        vehicle::VehicleSceneManager::instance().registerPlayerVehicle(
            component<vehicle::VehicleController>("Car"), true);
        // Gives the car time to come to rest on the ground, so that each test begins from
        // standing.
        seconds(1);
    }
    std::string gear() { return component<ks::Text>("Canvas/Dash/Gear").text; }
    // Reads the leading number of the label and throws if there is none, so an empty label ends
    // the test with an error instead of passing as 0.
    int speed() { return std::stoi(component<ks::Text>("Canvas/Dash/Speed").text); }
    ks::Color boxColor() { return component<ks::UiImage>("Canvas/Dash/Box").color; }
    vehicle::VehicleLights& lights() { return component<vehicle::VehicleLights>("Car"); }
    ks::Color tail() { return component<ks::MeshRenderer>("Tail").color; }
    ks::Color reverse() { return component<ks::MeshRenderer>("Reverse").color; }
    vehicle::DriveHud& hud() { return component<vehicle::DriveHud>("Canvas/Dash"); }
};

TEST_F(DriveHudAndLights, FollowTheCarThroughDrivingBrakingReversingAndStanding) {
    EXPECT_EQ(gear(), "N") << "standing with no pedal";
    EXPECT_EQ(speed(), 0);
    EXPECT_EQ(tail(), lights().tailColor);
    EXPECT_EQ(reverse(), lights().reverseOffColor);

    axis("Vertical", 1);
    seconds(3);
    EXPECT_EQ(gear(), "D");
    EXPECT_EQ(boxColor(), hud().driveColor);
    const float kmh = component<vehicle::VehicleController>("Car").speedKmh();
    // Makes sure the car is really moving, since the braking stage needs it still rolling after
    // ten frames.
    EXPECT_GT(kmh, 20);
    // The label is read as a whole number while the car's speed has a fraction, so 27.6 may show
    // as 27 or 28.
    EXPECT_NEAR(speed(), kmh, 1.0);
    EXPECT_FALSE(lights().braking());
    EXPECT_EQ(tail(), lights().tailColor);

    axis("Vertical", -1); // against the travel: the brake
    // Few enough frames that the car has not stopped yet. The same pedal brakes while it rolls
    // forwards and drives it backwards once it stands.
    step(10);
    EXPECT_TRUE(lights().braking());
    EXPECT_EQ(tail(), lights().brakeColor);
    EXPECT_EQ(gear(), "D") << "still rolling forwards";
    EXPECT_EQ(reverse(), lights().reverseOffColor);

    seconds(6); // held on: stopped, then reversing
    EXPECT_EQ(gear(), "R");
    EXPECT_EQ(boxColor(), hud().reverseColor);
    EXPECT_GT(speed(), 5) << "the speed reads positive either way";
    EXPECT_TRUE(lights().reversing());
    EXPECT_EQ(reverse(), lights().reverseOnColor);
    // The pedal has not moved since the braking stage; only the direction of travel has changed,
    // and that must switch the brake lights off.
    EXPECT_FALSE(lights().braking()) << "reversing is not braking";
    EXPECT_EQ(tail(), lights().tailColor);

    axis("Vertical", 0);
    // Long enough for the car to lose its reversing speed without any pedal, so gear, speed and
    // reverse light all return to their standing state.
    seconds(12); // engine braking, then the hold
    EXPECT_EQ(gear(), "N");
    EXPECT_EQ(speed(), 0);
    EXPECT_EQ(reverse(), lights().reverseOffColor);

    // Full throttle on a frozen car must still show N: the gear may not follow the pedal alone.
    component<ks::Rigidbody>("Car").setIsKinematic(true); // frozen in the bay
    axis("Vertical", 1);
    step(5);
    EXPECT_EQ(gear(), "N");
    EXPECT_EQ(tail(), lights().tailColor);
    // Checked at the end, so it covers the whole drive.
    EXPECT_EQ(problems(), "");
}

TEST_F(DriveHudAndLights, TheHandbrakeLightsTheBrakeLights) {
    axis("Vertical", 1);
    seconds(2);
    // The pedal is released first, so only the handbrake can be what lights the lamps.
    axis("Vertical", 0);
    press(ks::Key::Space);
    step(3);
    EXPECT_TRUE(lights().braking());
    EXPECT_EQ(tail(), lights().brakeColor);
}

} // namespace

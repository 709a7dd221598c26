#include "packages/vehicle/vehicle_scene_manager.h"

#include <gtest/gtest.h>

#include <ostream>

#include "package_fixture.h"
#include "packages/vehicle/vehicle_controller.h"
#include "engine/core/engine.h"

namespace {

using vehicle::VehicleController;
using vehicle::VehicleSceneManager;

class VehicleSceneManagerTest : public kstest::PackageTest {
protected:
    // Two cars side by side, 10 m apart, facing +z.
    void twoCars() {
        scene(std::string("[") + kstest::kGround + R"(,
            {"template": "VehicleTestCar", "name": "A", "position": [-5, 0, 0]},
            {"template": "VehicleTestCar", "name": "B", "position": [5, 0, 0]}])");
        seconds(1); // settle on the springs
    }
    VehicleController& car(const std::string& name) { return component<VehicleController>(name); }
    VehicleSceneManager& manager() { return VehicleSceneManager::instance(); }
};

TEST_F(VehicleSceneManagerTest, RegisteringReplacesThePlayerAndDeregisteringLeavesNone) {
    twoCars();
    EXPECT_EQ(manager().playerVehicle(), nullptr);
    EXPECT_FALSE(manager().playerControllable());

    manager().registerPlayerVehicle(car("A"), true);
    EXPECT_EQ(manager().playerVehicle(), &car("A"));
    EXPECT_TRUE(manager().playerControllable());
    EXPECT_TRUE(car("A").isPlayerVehicle());

    // B takes over without A being deregistered first. It is registered as not controllable, and
    // isPlayerVehicle() is then false for B too: being the registered vehicle is not enough, it
    // must also be controllable.
    manager().registerPlayerVehicle(car("B"), false);
    EXPECT_EQ(manager().playerVehicle(), &car("B"));
    EXPECT_FALSE(manager().playerControllable());
    EXPECT_FALSE(car("A").isPlayerVehicle());
    EXPECT_FALSE(car("B").isPlayerVehicle());

    manager().deregisterPlayerVehicle();
    EXPECT_EQ(manager().playerVehicle(), nullptr);
    EXPECT_FALSE(manager().playerControllable());
}

TEST_F(VehicleSceneManagerTest, ADestroyedPlayerVehicleReadsAsNone) {
    twoCars();
    manager().registerPlayerVehicle(car("A"), true);
    engine->destroy(object("A"));
    // The step lets the destruction take effect; after it the manager must give null and not a
    // pointer to the dead controller.
    step();
    EXPECT_EQ(manager().playerVehicle(), nullptr);
    EXPECT_FALSE(manager().playerControllable());
}

TEST_F(VehicleSceneManagerTest, RegisteringClearsTouchInputLeftFromTheLastVehicle) {
    twoCars();
    manager().registerPlayerVehicle(car("A"), true);
    // The values are non-zero so that the check can tell a cleared input from one carried over to
    // B.
    manager().setTouchInput({0.5f, 1, true});
    manager().registerPlayerVehicle(car("B"), true);
    EXPECT_EQ(manager().touchInput().drive, 0);
    EXPECT_FALSE(manager().touchInput().handbrake);
}

TEST_F(VehicleSceneManagerTest, AVehicleSetToRegisterItselfBecomesThePlayerWhenItStarts) {
    scene(std::string("[") + kstest::kGround + R"(, {"template": "VehicleTestCar", "name": "A"}])");
    // The flag is set after loading but before the first step, which is when the vehicle starts
    // and registers itself; until then there is no player.
    car("A").playerOnStart = true;
    EXPECT_EQ(manager().playerVehicle(), nullptr);
    step();
    EXPECT_EQ(manager().playerVehicle(), &car("A"));
    EXPECT_TRUE(manager().playerControllable());
}

// Which car the player's keyboard moves, for each way of registering.
struct InputCase {
    // Controllability without a registered car has no meaning, so the "None" case simply leaves it
    // false.
    const char* name;
    const char* registered; // "" none
    bool controllable;
    bool aMoves, bMoves;
};

void PrintTo(const InputCase& c, std::ostream* os) {
    *os << c.name;
}

class OnlyThePlayerMoves : public VehicleSceneManagerTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(OnlyThePlayerMoves, UnderKeyboardAndControllerInput) {
    const InputCase& c = GetParam();
    twoCars();
    if (std::string(c.registered) != "") manager().registerPlayerVehicle(car(c.registered), c.controllable);
    // Taken after the cars have settled, so sinking on the springs is not counted as movement.
    const ks::Vector3 a0 = object("A").transform().position(), b0 = object("B").transform().position();
    press(ks::Key::W);
    axis("Horizontal", 0.5f); // a controller stick held half right
    seconds(2);
    float aMoved = ks::Vector3::distance(object("A").transform().position(), a0);
    float bMoved = ks::Vector3::distance(object("B").transform().position(), b0);
    // The limits lie far apart, 2 m against 2 cm, so a driven car and an idle one cannot be
    // confused even if the idle one shifts slightly on its springs.
    if (c.aMoves)
        EXPECT_GT(aMoved, 2.0f);
    else
        EXPECT_LT(aMoved, 0.02f);
    if (c.bMoves)
        EXPECT_GT(bMoved, 2.0f);
    else
        EXPECT_LT(bMoved, 0.02f);
    EXPECT_EQ(problems(), "");
}

INSTANTIATE_TEST_SUITE_P(Registration, OnlyThePlayerMoves,
                         ::testing::Values(InputCase{"None", "", false, false, false},
                                           InputCase{"AControllable", "A", true, true, false},
                                           InputCase{"ANotControllable", "A", false, false, false},
                                           InputCase{"BControllable", "B", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

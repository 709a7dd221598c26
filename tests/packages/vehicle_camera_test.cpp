#include "packages/vehicle/vehicle_camera.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "package_fixture.h"
#include "packages/vehicle/vehicle_controller.h"
#include "engine/core/engine.h"

namespace {

using vehicle::VehicleCamera;
using View = vehicle::VehicleCamera::View;

// A stand-in vehicle with no body (it is only moved by the test), and the camera.
const char* const kCameraScene = R"([
    {"name": "Car", "position": [0, 0, 0], "components": [{"type": "VehicleController"}]},
    {"name": "Camera", "position": [50, 50, 50], "components": [{"type": "Camera"}, {"type": "VehicleCamera"}]}])";

class VehicleCameraTest : public kstest::PackageTest {
protected:
    // The default storedView of -100 means "leave the preference alone"; -1 could not serve, as it
    // is one of the stored values under test. The preference goes in after the load but before the
    // first step, so the camera must not read it earlier than that step.
    void start(const char* objects = kCameraScene, int storedView = -100) {
        scene(objects);
        if (storedView != -100) engine->prefs().setInt(VehicleCamera::kPrefKey, storedView);
        vehicle::VehicleSceneManager::instance().registerPlayerVehicle(
            component<vehicle::VehicleController>("Car"), true);
        step();
    }
    VehicleCamera& cam() { return component<VehicleCamera>("Camera"); }
    ks::Transform& camera() { return object("Camera").transform(); }
    ks::Transform& car() { return object("Car").transform(); }
    // The offset is turned by the car's rotation, so the point stays behind the car whichever way
    // it faces.
    ks::Vector3 chasePoint() {
        return car().position() + car().rotation() * ks::Vector3{0, cam().chaseHeight, -cam().chaseDistance};
    }
    int stored() { return engine->prefs().getInt(VehicleCamera::kPrefKey, -1); }
};

TEST_F(VehicleCameraTest, StartsBehindThePlayerVehicleAndEasesAfterIt) {
    start();
    EXPECT_TRUE(ks::Vector3::approxEqual(camera().position(), chasePoint(), 1e-3f));
    // It looks at the car.
    ks::Vector3 toCar =
        (car().position() + ks::Vector3{0, cam().lookHeight, 0} - camera().position()).normalized();
    EXPECT_GT(ks::Vector3::dot(camera().forward(), toCar), 0.999f);

    // The chase point jumps 10 m ahead with the car. After one step of 0.02 s a gap of 0 would
    // mean the camera snapped and 10 that it never moved, so the bounds of 1 and 10 catch both.
    car().setPosition({0, 0, 10});
    step();
    float lag = ks::Vector3::distance(camera().position(), chasePoint());
    EXPECT_GT(lag, 1.0f) << "eases, does not jump";
    EXPECT_LT(lag, 10.0f);
    seconds(2);
    EXPECT_LT(ks::Vector3::distance(camera().position(), chasePoint()), 0.05f);

    // Turned round, the car is soon followed from behind again.
    car().setRotation(ks::Quaternion::euler(0, 90, 0));
    // A quarter turn swings the chase point from behind the car's old heading to its side: at a
    // distance of 6 m that is 6 * 1.41, about 8.5 m away, far more than one eased step covers.
    step();
    EXPECT_GT(ks::Vector3::distance(camera().position(), chasePoint()), 1.0f);
    seconds(3);
    EXPECT_LT(ks::Vector3::distance(camera().position(), chasePoint()), 0.1f);
}

TEST_F(VehicleCameraTest, FollowsNothingWithoutAPlayerVehicleAndSnapsToANewOne) {
    // substr(1) drops the opening bracket of kCameraScene so that its objects continue this list
    // after "Other".
    scene(
        std::string(
            R"([{"name": "Other", "position": [30, 0, 0], "components": [{"type": "VehicleController"}]},)") +
        std::string(kCameraScene).substr(1));
    // Two vehicles exist but neither is registered, so the camera has to stay where the scene put
    // it.
    step();
    EXPECT_TRUE(ks::Vector3::approxEqual(camera().position(), {50, 50, 50}));
    vehicle::VehicleSceneManager::instance().registerPlayerVehicle(
        component<vehicle::VehicleController>("Other"), true);
    step();
    ks::Transform& other = object("Other").transform();
    // Other is not rotated, so the offset adds straight on: (30, 0, 0) gives (30, 2.4, -6),
    // reached in one step without easing.
    EXPECT_TRUE(
        ks::Vector3::approxEqual(camera().position(), other.position() + ks::Vector3{0, 2.4f, -6}, 1e-3f));
}

TEST_F(VehicleCameraTest, CyclesItsThreeViewsWithTheKeyAndTheButtonAndStoresTheChoice) {
    start();
    EXPECT_EQ(cam().view(), View::Chase);

    // The key is released and stepped once more so that the press further down counts as a new
    // one.
    press(ks::Key::C);
    step();
    release(ks::Key::C);
    step();
    EXPECT_EQ(cam().view(), View::Overhead);
    EXPECT_EQ(stored(), 1);
    EXPECT_NEAR(camera().position().y, cam().overheadHeight, 1e-3f);
    EXPECT_LT(camera().forward().y, -0.9f) << "looks down on the car";

    cam().cycleView(); // the on-screen button
    step();
    EXPECT_EQ(cam().view(), View::Bonnet);
    EXPECT_EQ(stored(), 2);
    // The bonnet point belongs to the vehicle and is in its local space, hence transformPoint.
    auto& vc = component<vehicle::VehicleController>("Car");
    EXPECT_TRUE(ks::Vector3::approxEqual(camera().position(), car().transformPoint(vc.bonnetCameraPoint)));
    // Rigid on the car: moved, the bonnet view is there in the same frame.
    car().setPosition({3, 0, 7});
    car().setRotation(ks::Quaternion::euler(0, 40, 0));
    step();
    EXPECT_TRUE(ks::Vector3::approxEqual(camera().position(), car().transformPoint(vc.bonnetCameraPoint)));
    EXPECT_TRUE(ks::Quaternion::approxEqual(camera().rotation(), car().rotation()));

    // From view 2 the cycle wraps round to 0.
    press(ks::Key::C);
    step();
    EXPECT_EQ(cam().view(), View::Chase);
    EXPECT_EQ(stored(), 0);
    EXPECT_TRUE(ks::Vector3::approxEqual(camera().position(), chasePoint(), 1e-3f))
        << "a new view starts in place";
}

// The values 3 and -1 lie outside the three views and must fall back to Chase.
struct StoredCase {
    int stored;
    View expected;
};

void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.stored;
}

class StoredView : public VehicleCameraTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredView, IsTheViewANewRunStartsIn) {
    start(kCameraScene, GetParam().stored);
    EXPECT_EQ(cam().view(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredView,
                         ::testing::Values(StoredCase{0, View::Chase}, StoredCase{1, View::Overhead},
                                           StoredCase{2, View::Bonnet}, StoredCase{3, View::Chase},
                                           StoredCase{-1, View::Chase}));

// The wall's near face is at -4 + 0.25 = -3.75, in front of the chase point at z = -6, so the
// camera has to stop there. The trigger's near face is at -2 + 0.5 = -1.5; a camera stopped by it
// would end up beyond the -2 limit.
TEST_F(VehicleCameraTest, AWallBehindTheCarPullsTheCameraInButTriggersDoNot) {
    start(R"([
        {"name": "Car", "components": [{"type": "VehicleController"}]},
        {"name": "Bay", "position": [0, 2, -2], "scale": [6, 4, 1], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]},
        {"name": "Wall", "position": [0, 2, -4], "scale": [10, 6, 0.5], "components": [{"type": "BoxCollider"}]},
        {"name": "Camera", "components": [{"type": "Camera"}, {"type": "VehicleCamera"}]}])");
    EXPECT_GT(camera().position().z, -3.76f);
    EXPECT_LT(camera().position().z, -2.0f) << "pulled in to the wall, not as far as the trigger";
    engine->destroy(object("Wall"));
    step();
    seconds(3);
    EXPECT_LT(ks::Vector3::distance(camera().position(), chasePoint()), 0.05f);
}

} // namespace

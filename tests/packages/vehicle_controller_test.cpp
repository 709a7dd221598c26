#include "packages/vehicle/vehicle_controller.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cfloat>
#include <cmath>

#include "package_fixture.h"
#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/sound/audio_source.h"

namespace {

using vehicle::VehicleController;

class VehicleControllerTest : public kstest::PackageTest {
protected:
    // With settle false no physics step has run yet when this returns, so the caller can change
    // tuning fields before the first one and must then step the car to rest itself.
    void car(bool settle = true) {
        scene(std::string("[") + kstest::kGround + R"(, {"template": "VehicleTestCar", "name": "Car"}])");
        vehicle::VehicleSceneManager::instance().registerPlayerVehicle(controller(), true);
        if (settle) seconds(1);
    }
    VehicleController& controller() { return component<VehicleController>("Car"); }
    ks::Rigidbody& body() { return component<ks::Rigidbody>("Car"); }
    ks::Transform& pose() { return object("Car").transform(); }
    // Degrees about y from +z; turning right makes it grow.
    float heading() {
        // Facing +z gives 0 and facing +x gives 90. The result wraps at 180, so a long turn has to
        // be summed from small changes.
        ks::Vector3 f = pose().forward();
        return std::atan2(f.x, f.z) * ks::mathf::Rad2Deg;
    }
    // Holds the pedal axis until the car reaches the speed; the seconds it took (or -1).
    double driveTo(float kmh, double maxSeconds) {
        // The axis is still at 1 on return, whether or not the speed was reached; callers set it
        // back to 0 or go on at full throttle.
        axis("Vertical", 1);
        for (int i = 0; i * kStep < maxSeconds; ++i) {
            step();
            if (controller().speedKmh() >= kmh) return (i + 1) * kStep;
        }
        return -1;
    }
};

TEST_F(VehicleControllerTest, AcceleratesInAStraightLineBrakesThenReverses) {
    car();
    const ks::Vector3 start = pose().position();
    press(ks::Key::UpArrow);
    seconds(3);
    EXPECT_GT(controller().speedKmh(), 25);
    EXPECT_GT(pose().position().z - start.z, 10);
    EXPECT_LT(std::fabs(pose().position().x - start.x), 0.3f);
    EXPECT_LT(std::fabs(heading()), 1.0f);

    release(ks::Key::UpArrow);
    press(ks::Key::DownArrow);
    // Ten steps are 0.2 s, too short to stop, so the gear must still be a forward one while the
    // brakes work.
    step(10);
    EXPECT_GT(controller().speedKmh(), 0) << "still rolling forwards while it brakes";
    EXPECT_GT(controller().braking(), 0);
    EXPECT_GE(controller().gear(), 1);
    const float brakingFrom = pose().position().z;
    seconds(3);
    // Only an upper bound is possible here: once stopped, the held key starts to reverse the car
    // and z shrinks again.
    EXPECT_LT(pose().position().z - brakingFrom, 25) << "stops within a sensible distance";

    seconds(4); // held on: it reverses, up to its reverse limit
    EXPECT_EQ(controller().gear(), -1);
    EXPECT_LT(controller().speedKmh(), -8);
    // Reverse speed is negative, so the limit is a lower bound, with 1.5 km/h allowed for
    // overshoot.
    EXPECT_GT(controller().speedKmh(), -controller().maxReverseSpeed - 1.5f);

    release(ks::Key::DownArrow);
    press(ks::Key::UpArrow); // forward while rolling backwards brakes first
    step(5);
    EXPECT_GT(controller().braking(), 0);
    EXPECT_LT(controller().speedKmh(), 0);
    EXPECT_EQ(problems(), "");
}

// Multiplying by turnSign lets one set of checks serve both ways: a heading of -45 on a left turn
// becomes 45 and passes the bound of 30.
struct SteerCase {
    const char* name;
    float stick;
    float turnSign; // of the heading change
};

void PrintTo(const SteerCase& c, std::ostream* os) {
    *os << c.name;
}

class Steering : public VehicleControllerTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, TurnsTheWayTheStickPoints) {
    car();
    press(ks::Key::W);
    seconds(1.5);
    axis("Horizontal", GetParam().stick);
    seconds(2);
    EXPECT_GT(heading() * GetParam().turnSign, 30) << heading();
    EXPECT_GT(pose().position().x * GetParam().turnSign, 1);
    // The front wheels turn the same way; the inside one more than the outside one.
    auto& fl = component<ks::WheelCollider>("Car/Wheels/FrontLeft");
    auto& fr = component<ks::WheelCollider>("Car/Wheels/FrontRight");
    EXPECT_GT(fl.steerAngle * GetParam().turnSign, 0);
    EXPECT_GT(fr.steerAngle * GetParam().turnSign, 0);
    // The inside wheel runs on a smaller circle and needs the larger angle; on a right turn that
    // is the right wheel.
    auto& inner = GetParam().turnSign > 0 ? fr : fl;
    auto& outer = GetParam().turnSign > 0 ? fl : fr;
    EXPECT_GT(std::fabs(inner.steerAngle), std::fabs(outer.steerAngle));
}

INSTANTIATE_TEST_SUITE_P(Ways, Steering,
                         ::testing::Values(SteerCase{"Left", -1, -1}, SteerCase{"Right", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleControllerTest, SteeringNarrowsWithSpeed) {
    car();
    axis("Horizontal", 1);
    seconds(1);
    // Measured at a standstill, where the full lock is available; it is the yardstick for the
    // angle at speed.
    const float parkingLock = controller().currentSteerAngle();
    EXPECT_NEAR(parkingLock, controller().maxSteerAngle, 0.5f);
    // The wheels are centred for the run-up, so the car gains speed in a straight line.
    axis("Horizontal", 0);
    ASSERT_GT(driveTo(80, 20), 0);
    EXPECT_GE(controller().gear(), 3) << "the gearbox has shifted up on the way";
    axis("Horizontal", 1);
    seconds(0.5);
    // The throttle is still held from driveTo, so the car is at 80 km/h or near it. Were the
    // parking lock 35 degrees, the angle here would have to stay below 21.
    EXPECT_LT(controller().currentSteerAngle(), parkingLock * 0.6f);
}

TEST_F(VehicleControllerTest, StaysPutWithNothingPressedAndTheHandbrakeLocksTheRearWheels) {
    car();
    const ks::Vector3 rest = pose().position();
    seconds(3);
    EXPECT_LT(ks::Vector3::distance(pose().position(), rest), 0.01f);

    ASSERT_GT(driveTo(30, 10), 0);
    // The pedal is let go first, so the handbrake does not work against a held throttle while the
    // car rolls to a stop.
    axis("Vertical", 0);
    press(ks::Key::Space);
    step();
    step();
    auto& rear = component<ks::WheelCollider>("Car/Wheels/RearLeft");
    auto& front = component<ks::WheelCollider>("Car/Wheels/FrontLeft");
    EXPECT_GE(rear.brakeTorque, controller().handbrakeTorque);
    EXPECT_EQ(rear.motorTorque, 0);
    // The front wheels may brake a little, but the handbrake torque must not reach them.
    EXPECT_LT(front.brakeTorque, controller().handbrakeTorque);
    seconds(5);
    EXPECT_NEAR(controller().speedKmh(), 0, 0.5f);
}

TEST_F(VehicleControllerTest, KeepsToItsTopSpeed) {
    // Not settled yet, so the lower limit is in place before the first step.
    car(false);
    controller().topSpeed = 40;
    seconds(1);
    press(ks::Key::W);
    seconds(12);
    // The two bounds show that the car gets close to its limit and overshoots it by less than 1
    // km/h.
    EXPECT_LT(controller().speedKmh(), 41);
    EXPECT_GT(controller().speedKmh(), 35);
}

// The pad runs from z = -12 to 12 and the car starts at -9, which leaves about 21 m to gather
// speed.
TEST_F(VehicleControllerTest, ACarDrivenOffTheEdgeFallsNoFasterThanGravity) {
    // A 24 m pad high above nothing: the car leaves its far edge at speed and falls freely.
    scene(
        R"([{"name": "Pad", "position": [0, -0.5, 0], "scale": [6, 1, 24], "components": [{"type": "BoxCollider"}]},
              {"template": "VehicleTestCar", "name": "Car", "position": [0, 0, -9]}])");
    vehicle::VehicleSceneManager::instance().registerPlayerVehicle(controller(), true);
    seconds(0.5);
    axis("Vertical", 1);
    int waited = 0;
    // The count caps the wait at 600 steps, or 12 s, so a car that stays on the pad fails the next
    // check and does not hang the test.
    while (pose().position().y > -3 && waited++ < 600)
        step();
    ASSERT_LT(pose().position().y, -3) << "the car never left the pad";
    // Over each second of the fall the body gains at most what gravity gives it (drag only takes away).
    for (int second = 0; second < 4; ++second) {
        // Downward velocity is negative, so before minus after is positive while the car speeds
        // up.
        const float before = body().velocity().y;
        seconds(1);
        const float gained = before - body().velocity().y;
        // The allowance of 0.5% makes the limit about 9.86 m/s for each second; the lower bound of
        // 8 shows that nothing is holding the car up.
        EXPECT_LE(gained, 9.81f * 1.005f) << "second " << second << " of the fall";
        EXPECT_GT(gained, 8.0f) << "second " << second << " of the fall";
    }
    // Falling 3 m and then 4 s more gives at most about 8 + 39 = 47 m/s downwards, which leaves
    // room for the forward speed.
    EXPECT_LT(body().velocity().magnitude(), 60.0f);
}

TEST_F(VehicleControllerTest, EngineSoundFollowsTheRevs) {
    car();
    auto& sound = component<ks::AudioSource>("Car");
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_NEAR(sound.pitch, controller().idlePitch, 0.05f);
    // Copied now, because sound is a reference whose volume changes with the revs.
    const float idleVolume = sound.volume;
    press(ks::Key::W);
    seconds(1);
    EXPECT_GT(controller().engineRpm(), controller().idleRpm + 1000);
    EXPECT_GT(sound.pitch, controller().idlePitch + 0.3f);
    EXPECT_GT(sound.volume, idleVolume);
}

// The inputs bring each odd value into play: W the NaN engine torque, D the infinite steering
// speed, S the huge brake torque and Space the infinite handbrake. The pose must stay finite and
// upright; up().y above 0.9 means a tilt of less than about 26 degrees.
TEST_F(VehicleControllerTest, UnboundedTorquesAndNonsenseNumbersNeverBreakThePose) {
    car(false);
    controller().brakeTorque = FLT_MAX;
    controller().handbrakeTorque = std::numeric_limits<float>::infinity();
    controller().engineTorque = std::numeric_limits<float>::quiet_NaN();
    controller().steerSpeed = std::numeric_limits<float>::infinity();
    seconds(1);
    press(ks::Key::W);
    press(ks::Key::D);
    seconds(1);
    release(ks::Key::W);
    press(ks::Key::S);
    press(ks::Key::Space);
    seconds(1);
    ks::Vector3 p = pose().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(controller().speedKmh()));
    EXPECT_GT(pose().up().y, 0.9f);
}

// The five kinds of vehicle the game drives, as the scenes tune them.
struct Preset {
    const char* name;
    float mass, engineTorque;
    VehicleController::Drive drive;
    float finalDrive, brakeTorque, wheelRadius, comHeight, antiRoll, maxSteerAngle;
};

void PrintTo(const Preset& c, std::ostream* os) {
    *os << c.name;
}

class EveryVehicle : public VehicleControllerTest, public ::testing::WithParamInterface<Preset> {
protected:
    // The base SetUp comes first because it resets the scene manager, with which prepare() then
    // registers the new car.
    void SetUp() override {
        VehicleControllerTest::SetUp();
        prepare();
    }
    // A fresh scene with the car at rest in the middle of the plane, tuned as this kind.
    void prepare() {
        // The scene is loaded again and left unstepped, so the car first touches the ground with
        // the tuning below.
        car(false);
        const Preset& p = GetParam();
        body().mass = p.mass;
        VehicleController& c = controller();
        c.engineTorque = p.engineTorque;
        c.drive = p.drive;
        c.finalDrive = p.finalDrive;
        c.brakeTorque = p.brakeTorque;
        c.centerOfMass = {0, p.comHeight, 0};
        c.antiRoll = p.antiRoll;
        c.maxSteerAngle = p.maxSteerAngle;
        for (auto* w : object("Car").getComponentsInChildren<ks::WheelCollider>()) {
            w->radius = p.wheelRadius;
            // A corner carries a quarter of the mass, so the frequency is sqrt(27 * 4) / 6.28,
            // about 1.65 Hz whatever the mass. For the 1400 kg Sedan the spring is 37800.
            w->spring = p.mass * 27; // about 1.6 Hz on each corner
            // By the same quarter mass, the damping is about 0.64 of critical: the body settles
            // within the second below with little bounce.
            w->damper = p.mass * 3.3f;
        }
        seconds(1);
    }
};

TEST_P(EveryVehicle, PullsAwayStopsAndParksPrecisely) {
    // A tap of the key from rest creeps the car forward a little and it stands still again.
    const ks::Vector3 rest = pose().position();
    press(ks::Key::W);
    // A tap lasts ten steps, or 0.2 s. The distance is taken two seconds after the release, so any
    // roll-out counts as well.
    step(10);
    release(ks::Key::W);
    seconds(2);
    float crept = ks::Vector3::distance(pose().position(), rest);
    EXPECT_GT(crept, 0.05f);
    EXPECT_LT(crept, 0.8f);
    EXPECT_NEAR(controller().speedKmh(), 0, 0.05f);

    // The same tap backwards comes back about as far.
    const ks::Vector3 before = pose().position();
    press(ks::Key::S);
    step(10);
    release(ks::Key::S);
    seconds(2);
    EXPECT_LT(ks::Vector3::distance(pose().position(), before), 0.8f);
    EXPECT_LT(pose().position().z, before.z);

    // 0 to 50 km/h in a believable time for a road vehicle, and a firm stop from there.
    double t = driveTo(50, 15);
    EXPECT_GT(t, 2.5);
    EXPECT_LT(t, 12);
    axis("Vertical", -1);
    const float from = pose().position().z;
    // Stops at 0.5 km/h because the held pedal would next drive the car backwards and spoil the
    // distance. 300 steps cap the wait at 6 s.
    for (int i = 0; i < 300 && controller().speedKmh() > 0.5f; ++i)
        step();
    // From 50 km/h, or 13.9 m/s, stopping in 22 m takes about 4.4 m/s² and in 7 m about 13.8, so
    // the bounds reject both weak and impossibly strong brakes.
    EXPECT_LT(pose().position().z - from, 22);
    EXPECT_GT(pose().position().z - from, 7);
    axis("Vertical", 0);
    EXPECT_EQ(problems(), "");
}

TEST_P(EveryVehicle, TakesAFullLockTurnAtSpeedWithoutSpinningOrRollingOver) {
    for (float kmh : {45.0f, 90.0f}) {
        ASSERT_GT(driveTo(kmh, 20), 0);
        axis("Horizontal", 1); // full lock, flat out
        float lowestUp = 1, turned = 0, worstSlide = 0, last = heading();
        for (int i = 0; i < 150; ++i) {
            step();
            lowestUp = std::min(lowestUp, pose().up().y);
            // Summing the short way round keeps the total right across the wrap: from 179 to -179
            // adds 2, not -358.
            turned += ks::mathf::deltaAngle(last, heading());
            last = heading();
            // The angle between where the car points and where it goes: a spin makes it large.
            ks::Vector3 v = body().velocity(), f = pose().forward();
            // Both vectors are flattened so that pitching and bouncing on the springs do not count
            // as sliding.
            v.y = f.y = 0;
            // Near standstill the direction of travel means little, so slower steps are left out.
            if (v.magnitude() > 2) worstSlide = std::max(worstSlide, ks::Vector3::angle(f, v));
        }
        EXPECT_GT(lowestUp, 0.9f) << kmh;
        EXPECT_GT(turned, 30) << kmh;
        EXPECT_LT(worstSlide, 20) << kmh;
        // A new scene gives the next speed a car at rest with no axis held over from this turn.
        prepare();
    }
}

// The values follow the member order of Preset. Between them the five cover front, rear and
// all-wheel drive.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryVehicle,
    ::testing::Values(
        Preset{"Compact", 1050, 150, VehicleController::Drive::FrontWheels, 4.1f, 1300, 0.31f, 0.3f, 5000,
               38},
        Preset{"Sedan", 1400, 250, VehicleController::Drive::RearWheels, 3.9f, 1700, 0.34f, 0.35f, 6000, 36},
        Preset{"Suv", 2000, 380, VehicleController::Drive::AllWheels, 3.9f, 2400, 0.4f, 0.45f, 9000, 34},
        Preset{"Pickup", 2200, 420, VehicleController::Drive::RearWheels, 3.7f, 2600, 0.4f, 0.45f, 9000, 34},
        Preset{"SportsCar", 1300, 420, VehicleController::Drive::RearWheels, 3.6f, 2300, 0.34f, 0.3f, 7000,
               32}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

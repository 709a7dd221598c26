// The showcase car controller: input clamps, which wheels steer and drive, brake versus reverse, the speed
// caps, the gearbox and revolutions, traction control, the steer helper and the down-force, and the
// keyboard input that drives it.
#include "showcase/new_car_controller.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "showcase/car_rig.h"
#include "showcase/new_car_user_control.h"
#include "showcase/showcase_fixture.h"

namespace {

using nlohmann::json;
// Metres per second to miles per hour: 10 m/s is about 22.4 mph. Velocities are set in m/s while
// the controller's speed is read in mph.
constexpr float kMph = 2.23693629f;
constexpr float kFloatMax = std::numeric_limits<float>::max();

// Nearly all the tests set the body's velocity or the controller's fields and then call Move
// directly, without a physics step in between, so the values they read are Move's own work. Tests
// that add a NewCarUserControl let the engine's steps call it instead.
class CarControllerTest : public kstest::ShowcaseFixture {
protected:
    // Loads the car (and a ground when it stands on one) and runs the first frame, so start-up has run.
    void car(const kstest::CarRig& rig = {}, bool ground = false) {
        json objects = json::array({kstest::carObject(rig)});
        // The box is 1 high and centred at -0.5, so its top lies at height 0 and a car's start
        // height is measured from there.
        if (ground)
            objects.push_back(
                {{"name", "Ground"},
                 {"position", {0, -0.5, 0}},
                 {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {200, 1, 200}}}}}}}});
        loadRig(objects.dump());
        step();
    }
    NewCarController& ctl() const { return component<NewCarController>("Car"); }
    ks::WheelCollider& wheel(int i) const {
        return component<ks::WheelCollider>("Car/W" + std::to_string(i));
    }
    ks::Rigidbody& body() const { return component<ks::Rigidbody>("Car"); }
    // Counts the colliders the controller holds, not a fixed four, because one of the drive tests
    // uses a car with six wheels.
    int wheels() const { return static_cast<int>(ctl().m_WheelColliders.size()); }
    // Marks every wheel's torques, so that a value the controller leaves alone shows.
    void presetTorques(float motor, float brake) {
        for (int i = 0; i < wheels(); ++i) {
            wheel(i).motorTorque = motor;
            wheel(i).brakeTorque = brake;
        }
    }
    // As the keyboard input calls it: one axis as accelerator and foot brake.
    void drive(float steering, float vertical) { ctl().Move(steering, vertical, vertical, 0); }
};

TEST_F(CarControllerTest, StartUpSetsTheCentreOfMassAnUnboundedHandbrakeAndHoldsBackTheTractionShare) {
    kstest::CarRig rig;
    rig.controller = {
        {"m_CentreOfMassOffset", {0, -0.4, 0.2}}, {"m_MaxHandbrakeTorque", 500}, {"m_TractionControl", 0.25}};
    car(rig);
    // The 500 from the rig is overwritten at start-up, which is why the handbrake figures in the
    // other tests are fractions of the largest float.
    EXPECT_EQ(ctl().m_MaxHandbrakeTorque, kFloatMax);
    // A quarter of the full 1000 is held back for traction control: 1000 - 0.25 x 1000 = 750.
    EXPECT_FLOAT_EQ(ctl().m_CurrentTorque, 750);
    EXPECT_TRUE(ks::Vector3::approxEqual(body().centerOfMass(), {0, -0.4f, 0.2f}));
    EXPECT_EQ(ctl().m_Rigidbody.get(), &body());
    EXPECT_EQ(problems(), 0u);
}

TEST_F(CarControllerTest, InputsAreClampedAndAFullHandbrakeIsTheLargestFloat) {
    struct Case {
        float steering, accel, footbrake, handbrake;
        float steerAngle, accelInput, brakeInput, rearBrake;
    };
    const std::vector<Case> cases = {
        {1.5f, -0.3f, 0.5f, 2, 30, 0, 0, kFloatMax},
        {-7, 4, -0.25f, 0.5f, -30, 1, 0.25f, 0.5f * kFloatMax},
        {0.5f, 0.5f, -1, -1, 15, 0.5f, 1, 0}, // standing still, the brake reverses: brake torque 0
    };
    // One car serves all the rows, so torques carry over between them. The third row finds the
    // second row's half handbrake on the rear wheels, and its reversing clears it to 0. A
    // handbrake of 0 writes nothing by itself.
    car();
    for (const Case& c : cases) {
        // Steering is limited to -1..1 and multiplied by 30 degrees: 1.5 gives 30, -7 gives -30
        // and 0.5 gives 15.
        ctl().Move(c.steering, c.accel, c.footbrake, c.handbrake);
        EXPECT_FLOAT_EQ(ctl().CurrentSteerAngle(), c.steerAngle) << c.steering;
        EXPECT_FLOAT_EQ(wheel(0).steerAngle, c.steerAngle) << c.steering;
        EXPECT_FLOAT_EQ(ctl().AccelInput(), c.accelInput) << c.accel;
        EXPECT_FLOAT_EQ(ctl().BrakeInput(), c.brakeInput) << c.footbrake;
        EXPECT_FLOAT_EQ(wheel(2).brakeTorque, c.rearBrake) << c.handbrake;
        EXPECT_FLOAT_EQ(wheel(3).brakeTorque, c.rearBrake) << c.handbrake;
        EXPECT_EQ(wheel(0).brakeTorque, 0) << "the handbrake holds only the rear pair";
    }
}

TEST_F(CarControllerTest, SteerTypesTurnFrontRearOrAllFourWheelsByTheSameSignedAngle) {
    struct Case {
        int type;
        std::vector<float> angles;
    };
    const std::vector<Case> cases = {
        {0, {15, 15, 0, 0}}, {1, {0, 0, 15, 15}}, {2, {15, 15, 15, 15}}, {7, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        kstest::CarRig rig;
        rig.controller = {{"m_CarSteerType", c.type}};
        // A fresh car for each type, since a wheel the type does not steer keeps its old angle and
        // would otherwise show the previous row's 15. Type 7 matches no layout and turns nothing.
        car(rig);
        ctl().Move(0.5f, 0, 0, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(wheel(i).steerAngle, c.angles[i]) << c.type << " wheel " << i;
    }
}

TEST_F(CarControllerTest, DriveTypesShareTheTorqueAndFourWheelDriveGivesEachOfSixWheelsAQuarter) {
    struct Case {
        int type, wheels;
        std::vector<float> torques;
    };
    const std::vector<Case> cases = {
        {0, 4, {500, 500, -1, -1}},   {1, 4, {-1, -1, 500, 500}},
        {2, 4, {250, 250, 250, 250}}, {2, 6, {250, 250, 250, 250, 250, 250}},
        {9, 4, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        kstest::CarRig rig;
        rig.wheels = c.wheels;
        rig.controller = {{"m_CarDriveType", c.type}};
        car(rig);
        // -1 marks the wheels that the drive type leaves alone; a written 0 could not be told from
        // an untouched one.
        presetTorques(-1, 0);
        // The share depends on the drive type and not on the wheel count: two-wheel drive gives
        // 1000 / 2 = 500 to a pair, four-wheel drive 1000 / 4 = 250 to each wheel, which makes
        // 1500 in all on six wheels.
        ctl().Move(0, 1, 0, 0);
        for (int i = 0; i < c.wheels; ++i)
            EXPECT_FLOAT_EQ(wheel(i).motorTorque, c.torques[static_cast<std::size_t>(i)])
                << "type " << c.type << " wheel " << i;
    }
}

TEST_F(CarControllerTest, TheBrakePedalBrakesWhenGoingForwardFastAndReversesEveryWheelOtherwise) {
    struct Case {
        const char* what;
        ks::Vector3 velocity;
        float vertical;
        int driveType;
        float brake, motor; // on every wheel
    };
    const std::vector<Case> cases = {
        {"forward at 22 mph", {0, 0, 10}, -1, 0, 2000, 0},
        {"forward at 2 mph", {0, 0, 1}, -1, 0, 0, -300},
        {"sideways at 22 mph", {10, 0, 0}, -1, 1, 0, -300},
        {"backwards at 22 mph", {0, 0, -10}, -0.5f, 1, 0, -150},
        {"throttle forward", {0, 0, 10}, 1, 2, 0, 250},
        {"coasting slowly", {0, 0, 1}, 0, 2, 77, 0},
    };
    for (const Case& c : cases) {
        car();
        // Set after loading, because Move reads the drive type afresh on each call.
        ctl().m_CarDriveType = static_cast<CarDriveType>(c.driveType);
        // The 77 shows whether the brake was written at all. Coasting slowly, with no pedal
        // pressed, neither braking nor reversing applies and it stays. Motor torque starts at 0 so
        // that wheels outside the driven pair match the one expected value.
        presetTorques(0, 77);
        body().setVelocity(c.velocity);
        // Braking needs both enough speed and a forward direction; sideways or backwards at 22 mph
        // the pedal reverses. The reverse torque is 300 times the pedal on all four wheels,
        // whatever the drive type, so half a pedal gives -150.
        drive(0, c.vertical);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(wheel(i).brakeTorque, c.brake) << c.what << " wheel " << i;
            EXPECT_FLOAT_EQ(wheel(i).motorTorque, c.motor) << c.what << " wheel " << i;
        }
    }
}

TEST_F(CarControllerTest, WithNoPosedWheelsOnlySteeringTwoWheelDriveHandbrakeAndTractionStillAct) {
    kstest::CarRig rig;
    rig.controller = {{"colWheels", 0}, {"m_CarDriveType", 0}, {"m_TractionControl", 0.5}};
    car(rig);
    const ks::Vector3 meshAt = at("Car/W0/Mesh").position();
    presetTorques(55, 77);
    // Throttle, foot brake and handbrake are all full, so each effect that depends on colWheels
    // has its chance to act, and the marks 55 and 77 show that it did not.
    ctl().Move(1, 1, -1, 1);
    EXPECT_FLOAT_EQ(wheel(0).steerAngle, 30);
    // Half the torque is held back, so 500 is shared by the front pair: 250 each. Traction control
    // raises the stored torque only after the drive has been applied.
    EXPECT_FLOAT_EQ(wheel(0).motorTorque, 0.5f * 500);
    EXPECT_FLOAT_EQ(wheel(2).motorTorque, 55);   // no reverse: no wheel is below colWheels
    EXPECT_FLOAT_EQ(wheel(0).brakeTorque, 77);   // nor any foot brake
    EXPECT_EQ(wheel(2).brakeTorque, kFloatMax);  // the handbrake still holds
    EXPECT_FLOAT_EQ(ctl().m_CurrentTorque, 510); // two front wheels without slip: +5 each
    EXPECT_TRUE(ks::Vector3::approxEqual(at("Car/W0/Mesh").position(), meshAt));

    ctl().m_CarDriveType = CarDriveType::FourWheelDrive;
    ctl().Move(0, 1, 0, 0);
    // The 250 is left from the first call. Had four-wheel drive written it, the value would be 510
    // / 4 = 127.5.
    EXPECT_FLOAT_EQ(wheel(0).motorTorque, 250); // four-wheel drive reaches no wheel
}

TEST_F(CarControllerTest, ANegativeColWheelsSteersAndDrivesAsZeroDoes) {
    struct Run {
        ks::Vector3 position;
        float yaw, steer, motor;
    };
    // Inside this test the lambda hides the fixture's drive(). It loads a whole new scene per run,
    // so the results are returned by value and compared afterwards.
    auto drive = [this](int colWheels) {
        kstest::CarRig rig;
        rig.position = {0, 0.6, 0};
        rig.gravity = true;
        rig.controller = {{"colWheels", colWheels}, {"m_CarDriveType", 0}};
        rig.extraComponents = json::array({{{"type", "NewCarUserControl"}}});
        car(rig, true);
        engine->input().setAxisOverride("Horizontal", 1);
        engine->input().setAxisOverride("Vertical", 1);
        // 150 steps are 3 s of driving at 0.02 s each, with the input component calling Move.
        step(150);
        EXPECT_EQ(problems(), 0u) << "colWheels " << colWheels;
        return Run{at("Car").position(), at("Car").eulerAngles().y, wheel(0).steerAngle,
                   wheel(0).motorTorque};
    };
    const Run zero = drive(0), negative = drive(-1);
    // The run with zero must really move and turn first, or two cars standing still would count as
    // a match.
    EXPECT_GT(zero.position.magnitude(), 2.0f);         // the front pair drives it...
    // remainder brings the yaw into -180..180, so a slight left turn reads as a small negative
    // angle and not as something near 360.
    EXPECT_GT(std::remainder(zero.yaw, 360.0f), 10.0f); // ...and steers it right
    EXPECT_TRUE(ks::Vector3::approxEqual(negative.position, zero.position));
    EXPECT_FLOAT_EQ(negative.yaw, zero.yaw);
    EXPECT_FLOAT_EQ(negative.steer, zero.steer);
    EXPECT_FLOAT_EQ(negative.motor, zero.motor);
}

TEST_F(CarControllerTest, WheelMeshesBelowColWheelsTakeTheirCollidersWorldPose) {
    kstest::CarRig rig;
    rig.controller = {{"colWheels", 3}};
    car(rig);
    const ks::Vector3 fourthAt = at("Car/W3/Mesh").position();
    // Three stages are needed: this call sets the angle, the step brings it into the collider's
    // pose, and the second call copies that pose to the meshes.
    ctl().Move(1, 0, 0, 0);
    step(); // the steer angle shows in the pose from the next physics step
    ctl().Move(1, 0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        ks::Vector3 p;
        ks::Quaternion q;
        wheel(i).getWorldPose(p, q);
        const ks::Transform& mesh = at("Car/W" + std::to_string(i) + "/Mesh");
        EXPECT_TRUE(ks::Vector3::approxEqual(mesh.position(), p)) << i;
        EXPECT_TRUE(ks::Quaternion::approxEqual(mesh.rotation(), q)) << i;
    }
    // The pose has to differ from the wheel object's own place, or meshes that were merely left
    // near it could pass the loop above.
    EXPECT_FALSE(ks::Vector3::approxEqual(at("Car/W0/Mesh").position(), at("Car/W0").position()));
    EXPECT_TRUE(ks::Vector3::approxEqual(at("Car/W3/Mesh").position(), fourthAt));
}

TEST_F(CarControllerTest, TheTopSpeedIsCappedInItsOwnUnitKeepingTheDirection) {
    struct Case {
        int speedType;
        float topspeed;
        ks::Vector3 velocity, capped;
    };
    // The body's velocity is in m/s, so 200 km/h becomes 55.56. The slanted row has length 60
    // along (0.6, 0.8) and must come back with length 55.56 along the same direction; (30, 0, 40)
    // has length 50, below the cap.
    const float kphCap = 200 / 3.6f;
    const std::vector<Case> cases = {
        {0, 50, {0, 0, 30}, {0, 0, 50 / kMph}}, {0, 50, {0, 0, 20}, {0, 0, 20}}, // 44.7 mph
        {1, 200, {0, 0, 60}, {0, 0, kphCap}},   {1, 200, {36, 0, 48}, {0.6f * kphCap, 0, 0.8f * kphCap}},
        {1, 200, {30, 0, 40}, {30, 0, 40}}, // 180 km/h
        {4, 10, {0, 0, 100}, {0, 0, 100}},  // an unknown unit caps nothing
    };
    for (const Case& c : cases) {
        car();
        ctl().m_SpeedType = static_cast<SpeedType>(c.speedType);
        ctl().m_Topspeed = c.topspeed;
        body().setVelocity(c.velocity);
        drive(0, 0);
        EXPECT_TRUE(ks::Vector3::approxEqual(body().velocity(), c.capped, 1e-3f))
            << c.speedType << " " << c.topspeed << ": " << body().velocity().z;
    }
}

TEST_F(CarControllerTest, TheGearboxShiftsOneGearPerStepAndTheKphCapStillCountsInMph) {
    car();
    ctl().m_Topspeed = 100;
    // 0.95 of the top speed lies in the highest of five gears, each of which covers a fifth of the
    // range. Every call shifts once, so gear 4 is reached on the fourth call and held, as there is
    // none above it.
    body().setVelocity({0, 0, 0.95f * 100 / kMph});
    std::vector<int> gears;
    for (int i = 0; i < 6; ++i) {
        drive(0, 0);
        gears.push_back(ctl().m_GearNum);
    }
    EXPECT_EQ(gears, (std::vector<int>{1, 2, 3, 4, 4, 4}));
    // At rest the gearbox comes down the same way, one gear per call, and stops at 0.
    body().setVelocity({});
    gears.clear();
    for (int i = 0; i < 5; ++i) {
        drive(0, 0);
        gears.push_back(ctl().m_GearNum);
    }
    EXPECT_EQ(gears, (std::vector<int>{3, 2, 1, 0, 0}));

    // Capped at 200 km/h, the speed is 124 mph: 0.62 of a top speed of "200" puts it in gear 3.
    ctl().m_SpeedType = SpeedType::KPH;
    ctl().m_Topspeed = 200;
    body().setVelocity({0, 0, 80});
    // Three shifts would reach gear 3 from 0; the further calls show that it settles there. The
    // first call has already cut the 80 m/s to the cap.
    for (int i = 0; i < 6; ++i)
        drive(0, 0);
    EXPECT_NEAR(body().velocity().z, 200 / 3.6f, 1e-3);
    EXPECT_NEAR(ctl().CurrentSpeed(), 124.27f, 0.01f);
    EXPECT_EQ(ctl().m_GearNum, 3);
}

TEST_F(CarControllerTest, RevsRunFromTheGearsCurveFactorToTheTopOfTheRange) {
    EXPECT_FLOAT_EQ(NewCarController::ULerp(2, 4, 1.5f), 5); // no limiting
    // The factor is 1 - (1 - x) squared: for x = 0.2 that is 1 - 0.64 = 0.36, and for x = 0.4 it
    // is 1 - 0.36 = 0.64.
    const std::vector<float> curve = {0, 0.36f, 0.64f, 0.84f, 0.96f};
    for (int g = 0; g < 5; ++g)
        EXPECT_NEAR(NewCarController::CurveFactor(g / 5.0f), curve[g], 1e-6) << g;

    struct Case {
        float boundary, fraction; // of the top speed
        int moves, gear;
        float revs;
    };
    // The gear's range starts at boundary x curve factor and ends at boundary + (1 - boundary) x
    // gear / 5. For boundary 0.5 in gear 2 that is 0.5 x 0.64 = 0.32 up to 0.5 + 0.5 x 0.4 = 0.7,
    // and halfway between them is 0.51.
    const std::vector<Case> cases = {
        {1, 0.5f, 3, 2, 0.82f},    // gear 2, halfway through its band: 0.64 .. 1
        {0.5f, 0.5f, 3, 2, 0.51f}, // 0.32 .. 0.7
        {1, 0.1f, 1, 0, 0.5f},
    };
    for (const Case& c : cases) {
        car();
        engine->frame(0.2); // a frame of 0.2 s: the gear factor reaches its target in one step
        ctl().m_RevRangeBoundary = c.boundary;
        body().setVelocity({0, 0, c.fraction * 200 / kMph});
        // Gear 2 takes two shifts, so a third call is needed for the gear factor and the revs to
        // settle in that gear.
        for (int i = 0; i < c.moves; ++i)
            drive(0, 0);
        EXPECT_EQ(ctl().m_GearNum, c.gear) << c.boundary << " " << c.fraction;
        EXPECT_NEAR(ctl().Revs(), c.revs, 1e-4) << c.boundary << " " << c.fraction;
    }

    // At 50 steps a second the gear factor moves a tenth of the way per step.
    car();
    body().setVelocity({0, 0, 0.1f * 200 / kMph});
    drive(0, 0);
    // A tenth of the top speed is halfway through gear 0, so the target is 0.5, and a tenth of the
    // way from 0 is 0.05.
    EXPECT_NEAR(ctl().m_GearFactor, 0.05f, 1e-5);
}

TEST_F(CarControllerTest, TractionControlRestoresTorqueWithoutSlipAndCutsItAtTheSlipLimit) {
    struct Case {
        int driveType;
        float slipLimit;
        int moves;
        float lo, hi;
    };
    // Wheels in the air have no slip. Start: 500 of 1000 held back; each wheel moves it by 5.
    const std::vector<Case> cases = {
        {2, 0.3f, 3, 560, 560},     // four wheels: +20 a step
        {0, 0.3f, 3, 530, 530},     // the front pair: +10
        {1, 0.3f, 200, 1000, 1000}, // never above the full torque
        {2, 0, 1, 480, 480},        // no slip is "at the limit" of 0
        {2, 0, 200, -5, 0},         // below zero by at most one decrement
        {7, 0.3f, 3, 500, 500},     // an unknown drive type: nothing
    };
    for (const Case& c : cases) {
        kstest::CarRig rig;
        rig.controller = {
            {"m_TractionControl", 0.5}, {"m_SlipLimit", c.slipLimit}, {"m_CarDriveType", c.driveType}};
        car(rig);
        // The wheels are handled one after another, each changing the stored torque by 5. With 200
        // calls the rear pair could add 2000, so the stop at 1000 is the limit at work. Falling, a
        // wheel that finds exactly 0 still takes off its 5, hence the lower bound of -5.
        for (int i = 0; i < c.moves; ++i)
            drive(0, 0);
        EXPECT_GE(ctl().m_CurrentTorque, c.lo) << c.driveType << " " << c.slipLimit << " " << c.moves;
        EXPECT_LE(ctl().m_CurrentTorque, c.hi) << c.driveType << " " << c.slipLimit << " " << c.moves;
    }
}

TEST_F(CarControllerTest, TheSteerHelperTurnsTheVelocityWithTheYawOnlyOnTheGroundAndUnderTenDegrees) {
    struct Case {
        const char* what;
        bool grounded, lastWheelShort;
        float oldYaw, yaw;
        float turned, storedYaw;
    };
    const std::vector<Case> cases = {
        {"a turn of 4 degrees", true, false, 0, 4, 2, 4},
        {"a turn back", true, false, 6, 2, -2, 2},
        {"across the seam", true, false, 355, 5, 0, 5},
        {"exactly 10 degrees", true, false, 0, 10, 0, 10},
        {"in the air", false, false, 0, 4, 0, 0},
        {"one wheel off the ground", true, true, 0, 4, 0, 0},
    };
    for (const Case& c : cases) {
        kstest::CarRig rig;
        // With a helper of 0.5 the velocity turns by half the change in yaw: 0 to 4 degrees gives
        // 2, and 6 to 2 gives -2. The change is a plain difference of the two yaws, so 355 to 5
        // counts as 350 and turns nothing.
        rig.controller = {{"m_SteerHelper", 0.5}};
        if (c.grounded) {
            rig.position = {0, 0.8, 0};
            rig.gravity = true;
        }
        // Hung high inside the body with a tiny wheel, the last wheel never reaches the ground; the weight
        // moved towards the other three keeps them all on it.
        if (c.lastWheelShort) {
            rig.wheelFields[3] = {{"center", {0, 0.4, 0}}, {"radius", 0.05}, {"suspensionDistance", 0.01}};
            rig.controller["m_CentreOfMassOffset"] = {-0.5, -0.3, 0.5};
        }
        car(rig, c.grounded);
        // 100 steps are 2 s, time for the car to drop from 0.8 and come to rest on its springs.
        step(100); // settle
        // Checked before the measurement, since a wheel in the wrong state would make the row test
        // something else. One wheel off the ground is enough to switch the helper off.
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(wheel(i).isGrounded(), c.grounded && !(c.lastWheelShort && i == 3))
                << c.what << " " << i;
        // The old yaw is planted only now, and no step runs before the Move below, so the
        // difference it sees is exactly the row's.
        ctl().m_OldRotation = c.oldYaw;
        at("Car").setRotation(ks::Quaternion::euler(0, c.yaw, 0));
        body().setVelocity({0, 0, 10});
        drive(0, 0);
        EXPECT_NEAR(ks::Vector3::signedAngle({0, 0, 1}, body().velocity(), ks::Vector3::up()), c.turned, 1e-3)
            << c.what;
        // The velocity is rotated and not scaled, so its length stays 10.
        EXPECT_NEAR(body().velocity().magnitude(), 10, 1e-3) << c.what;
        // The yaw is stored even when the change is too large to act on. With a wheel off the
        // ground the helper leaves before storing, so the old 0 remains.
        EXPECT_NEAR(ctl().m_OldRotation, c.storedYaw, 1e-3) << c.what;
    }
}

TEST_F(CarControllerTest, TheKeyboardInputDrivesItEveryPhysicsStepAndTheDownForceGrowsWithSpeed) {
    kstest::CarRig rig;
    rig.controller = {{"m_Downforce", 100}};
    rig.extraComponents = json::array({{{"type", "NewCarUserControl"}}});
    car(rig);
    auto& input = component<NewCarUserControl>("Car");
    EXPECT_EQ(input.m_Car.get(), &ctl());

    engine->input().setAxisOverride("Horizontal", 0.5f);
    engine->input().setAxisOverride("Vertical", -1);
    // About 22 mph forwards, fast enough for the pedal to brake with 2000 instead of reversing.
    body().setVelocity({0, 0, 10});
    // No test code calls Move here: the step runs the input component, which passes the axes on,
    // and then the physics, which turns the down-force into velocity.
    step();
    EXPECT_FLOAT_EQ(ctl().CurrentSteerAngle(), 15);
    EXPECT_FLOAT_EQ(ctl().BrakeInput(), 1);
    EXPECT_FLOAT_EQ(ctl().AccelInput(), 0);
    EXPECT_FLOAT_EQ(wheel(3).brakeTorque, 2000);
    // 100 x 10 m/s = 1000 N down on 1000 kg for one 0.02 s step.
    EXPECT_NEAR(body().velocity().y, -0.02f, 1e-4);

    // Only the vertical axis is replaced; it now works as throttle, which brings the brake input
    // back to 0.
    engine->input().setAxisOverride("Vertical", 0.6f);
    step();
    EXPECT_FLOAT_EQ(ctl().AccelInput(), 0.6f);
    EXPECT_FLOAT_EQ(ctl().BrakeInput(), 0);

    input.setEnabled(false);
    engine->input().setAxisOverride("Vertical", 1);
    step();
    EXPECT_FLOAT_EQ(ctl().AccelInput(), 0.6f); // not driven while disabled
    EXPECT_EQ(problems(), 0u);
}

TEST_F(CarControllerTest, AVehicleWithTooFewWheelsIsOneErrorLineAndDoesNotDrive) {
    kstest::CarRig rig;
    // The default car has four wheels, so asking for five goes past the end of its list.
    rig.controller = {{"colWheels", 5}};
    rig.extraComponents = json::array({{{"type", "NewCarUserControl"}}});
    car(rig);
    engine->input().setAxisOverride("Vertical", 1);
    // The count below must still be 1 after these further steps, so the error is reported once and
    // not on each step, even with the throttle held.
    step(5);
    EXPECT_EQ(problems(), 1u);
    EXPECT_NE(
        engine->log().lines().back().text.find("NewCarController on Car: needs at least 4 wheel colliders"),
        std::string::npos)
        << engine->log().lines().back().text;
    // Move would have stored the full throttle here, so 0 shows that it did not get that far.
    EXPECT_EQ(ctl().AccelInput(), 0);
}

} // namespace

// The wheel model: a four-wheeled test car on flat ground, and the tyre's step on its own.
#include <cfloat>

#include "physics_fixture.h"
#include "engine/physics/tyre_model.h"

namespace {

using kstest::finite;
using kstest::TestCar;

class Wheels : public kstest::PhysicsTest {
protected:
    void SetUp() override {
        kstest::flatGround(*engine);
        car = kstest::makeCar(*engine, {0, 1, 0});
        steps(100); // settle on the springs
    }
    void expectSane() {
        EXPECT_TRUE(finite(car.root->transform().position()));
        EXPECT_TRUE(finite(car.body->velocity()));
        EXPECT_TRUE(finite(car.body->angularVelocity()));
        for (auto* w : car.wheels) {
            EXPECT_TRUE(std::isfinite(w->rpm()));
            ks::Vector3 p;
            ks::Quaternion q;
            w->getWorldPose(p, q);
            EXPECT_TRUE(finite(p));
        }
        // Upright and on the ground.
        EXPECT_GT(car.root->transform().up().y, 0.9f);
        EXPECT_LT(car.root->transform().position().y, 1.5f);
    }
    TestCar car;
};

TEST_F(Wheels, AtRestTheCarSitsOnItsSpringsAtTheTargetPosition) {
    for (auto* w : car.wheels) {
        ks::WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        EXPECT_EQ(hit.collider, engine->find("Ground")->getComponent<ks::MeshCollider>());
        EXPECT_NEAR(hit.force, 1500 * 9.81f / 4, 150); // each carries a quarter
        // Half way along its 0.3 travel: the wheel's centre 0.15 below its mount, the mount 0.55 up.
        ks::Vector3 p;
        ks::Quaternion q;
        w->getWorldPose(p, q);
        EXPECT_NEAR(p.y, 0.4f, 0.02f);
    }
    EXPECT_NEAR(car.root->transform().position().y, 0.85f, 0.02f);
    EXPECT_NEAR(car.body->velocity().magnitude(), 0.0f, 0.01f);
}

TEST_F(Wheels, MotorTorqueDrivesForwardsAndNegativeTorqueBackwards) {
    car.motor(300);
    steps(150);
    EXPECT_GT(car.forwardSpeed(), 4.0f);
    EXPECT_NEAR(car.root->transform().position().x, 0.0f, 0.05f); // straight on
    EXPECT_NEAR(car.heading(), 0.0f, 0.5f);
    // The wheels roll with the ground: rim speed about ground speed, forwards.
    EXPECT_NEAR(car.wheels[0]->rpm() * 2 * ks::mathf::PI / 60 * 0.4f, car.forwardSpeed(), 0.5f);
    ks::WheelHit hit;
    car.wheels[2]->getGroundHit(hit);
    EXPECT_GT(hit.forwardSlip, 0.0f);

    car.motor(-300);
    steps(300);
    EXPECT_LT(car.forwardSpeed(), -2.0f);
    EXPECT_LT(car.wheels[3]->rpm(), 0.0f);
    expectSane();
}

TEST_F(Wheels, BrakeTorqueStopsTheCar) {
    car.motor(400);
    steps(150);
    ASSERT_GT(car.forwardSpeed(), 5.0f);
    car.motor(0);
    car.brake(3000);
    steps(100);
    EXPECT_LT(std::fabs(car.forwardSpeed()), 0.1f);
    EXPECT_NEAR(car.heading(), 0.0f, 1.0f);
    expectSane();
}

TEST_F(Wheels, NegativeSteerTurnsLeftAndPositiveRight) {
    for (float steer : {-20.0f, 20.0f}) {
        SCOPED_TRACE(steer);
        engine.reset();
        engine = kstest::makeEngine(assets);
        SetUp(); // a fresh car on fresh ground
        car.motor(300);
        steps(50);
        car.steer(steer);
        steps(100);
        EXPECT_GT(car.forwardSpeed(), 2.0f);
        if (steer < 0) {
            EXPECT_LT(car.heading(), -15.0f);
            EXPECT_LT(car.root->transform().position().x, -0.5f);
        } else {
            EXPECT_GT(car.heading(), 15.0f);
            EXPECT_GT(car.root->transform().position().x, 0.5f);
        }
        // The steered wheel's pose turns with it: its axle is the car's, turned by the steer angle.
        ks::Vector3 p;
        ks::Quaternion q;
        car.wheels[0]->getWorldPose(p, q);
        ks::Vector3 axle = q * ks::Vector3::right();
        EXPECT_NEAR(ks::Vector3::signedAngle(car.root->transform().right(), axle, car.root->transform().up()),
                    steer, 0.5f);
        expectSane();
    }
}

TEST_F(Wheels, AParkedCarFallsAsleepStillCarriedAndWakesWhenDriven) {
    steps(150);
    ASSERT_TRUE(car.body->isSleeping());
    for (auto* w : car.wheels) {
        ks::WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_NEAR(hit.force, 1500 * 9.81f / 4, 150); // drivers read the load to share out torque
    }
    car.motor(300);
    steps(50);
    EXPECT_FALSE(car.body->isSleeping());
    EXPECT_GT(car.forwardSpeed(), 1.0f);
}

TEST_F(Wheels, LiftedWheelsReportNoGroundAndAZeroNormal) {
    car.root->transform().setPosition({0, 20, 0});
    steps(1);
    for (auto* w : car.wheels) {
        ks::WheelHit hit;
        hit.normal = {1, 1, 1};
        EXPECT_FALSE(w->getGroundHit(hit));
        EXPECT_EQ(hit.normal, (ks::Vector3{}));
        EXPECT_EQ(hit.collider, nullptr);
        EXPECT_FALSE(w->isGrounded());
        // Hanging at full travel.
        ks::Vector3 p;
        ks::Quaternion q;
        w->getWorldPose(p, q);
        EXPECT_NEAR(p.y, w->transform().position().y - 0.3f, 1e-4f);
    }
}

TEST_F(Wheels, TheLargestFiniteBrakeTorqueIsStableWhileDrivingSteeringOrStopping) {
    car.motor(400);
    steps(150);
    // A full handbrake on the rear wheels while turning: they lock and slide.
    car.wheels[2]->brakeTorque = car.wheels[3]->brakeTorque = FLT_MAX;
    car.steer(25);
    steps(100);
    expectSane();
    EXPECT_EQ(car.wheels[2]->rpm(), 0.0f);
    // All four, with the motor still on: the car stops and stays stopped.
    car.brake(FLT_MAX);
    steps(200);
    expectSane();
    EXPECT_LT(car.body->velocity().magnitude(), 0.1f);
    for (auto* w : car.wheels)
        EXPECT_EQ(w->rpm(), 0.0f);
}

TEST(WheelSettings, LoadFromAScene) {
    kstest::TempAssets assets;
    assets.write("scenes/Rig.json", R"({"objects": [{"name": "Truck", "components": [{"type": "Rigidbody"}],
      "children": [{"name": "Wheel", "components": [{"type": "WheelCollider", "fields": {"radius": 0.35,
        "suspensionDistance": 0.2, "forwardFriction": {"stiffness": 2}, "brakeTorque": "max"}}]}]}]})");
    assets.write("scenes/Bad.json", R"({"objects": [{"name": "Wheel", "components": [{"type": "WheelCollider",
      "fields": {"sidewaysFriction": {"grip": 1}}}]}]})");
    auto engine = kstest::makeEngine(assets);
    ASSERT_EQ(kstest::load(*engine, "Rig"), "");
    auto* w = engine->find("Wheel")->getComponent<ks::WheelCollider>();
    EXPECT_EQ(w->radius, 0.35f);
    EXPECT_EQ(w->forwardFriction.stiffness, 2.0f);
    EXPECT_EQ(w->forwardFriction.extremumSlip, 0.4f); // left as it was
    EXPECT_EQ(w->sidewaysFriction.extremumSlip, 0.2f);
    EXPECT_EQ(w->brakeTorque, FLT_MAX);
    EXPECT_EQ(w->attachedRigidbody(), engine->find("Truck")->getComponent<ks::Rigidbody>());
    std::string errors = kstest::load(*engine, "Bad");
    EXPECT_NE(errors.find("sidewaysFriction"), std::string::npos) << errors;
    EXPECT_NE(errors.find("unknown friction-curve key \"grip\""), std::string::npos) << errors;
}

TEST(TyreModel, NeverReturnsANonFiniteNumber) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float omega, vLong, vLat, load, motor, brake;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 3000, FLT_MAX, 0},
        {1e9f, 30, 5, 3000, 0, FLT_MAX},
        {nan, nan, nan, nan, nan, nan},
        {inf, -inf, inf, inf, -inf, inf},
        {-50, 20, -20, 1e12f, -FLT_MAX, -5},
    };
    for (const Case& c : cases) {
        ks::TyreInput in;
        in.omega = c.omega;
        in.vLong = c.vLong;
        in.vLat = c.vLat;
        in.load = c.load;
        in.motorTorque = c.motor;
        in.brakeTorque = c.brake;
        ks::TyreResult r = ks::solveTyre(in);
        for (float v : {r.omega, r.forceLong, r.forceLat, r.slipLong, r.slipLat})
            EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(TyreModel, GripFollowsTheFrictionCurveAndLocksUnderAHardBrake) {
    ks::WheelFrictionCurve c; // forward defaults: extremum (0.4, 1), asymptote (0.8, 0.5)
    EXPECT_FLOAT_EQ(c.evaluate(0.2f), 0.5f);
    EXPECT_FLOAT_EQ(c.evaluate(0.4f), 1.0f);
    EXPECT_FLOAT_EQ(c.evaluate(-0.4f), 1.0f);
    EXPECT_FLOAT_EQ(c.evaluate(0.6f), 0.75f);
    EXPECT_FLOAT_EQ(c.evaluate(5.0f), 0.5f);
    c.stiffness = 2;
    EXPECT_FLOAT_EQ(c.evaluate(5.0f), 1.0f);

    // Rolling at 10 m/s, a brake far past the grip locks the wheel: it slides at the asymptote's grip.
    ks::TyreInput in;
    in.radius = 0.5f;
    in.omega = 20;
    in.vLong = 10;
    in.load = 4000;
    in.brakeTorque = 1e6f;
    ks::TyreResult r = ks::solveTyre(in);
    EXPECT_EQ(r.omega, 0.0f);
    EXPECT_FLOAT_EQ(r.slipLong, -1.0f);
    EXPECT_NEAR(r.forceLong, -0.5f * 4000, 1.0f);
    // Rolling freely, it keeps rolling with no force.
    in.brakeTorque = 0;
    in.dampingRate = 0;
    r = ks::solveTyre(in);
    EXPECT_NEAR(r.omega, 20.0f, 1e-4f);
    EXPECT_NEAR(r.forceLong, 0.0f, 1e-2f);
    // Sliding sideways opposes the slide.
    in.vLat = 2;
    r = ks::solveTyre(in);
    EXPECT_LT(r.forceLat, 0.0f);
}

} // namespace

// Bodies: what moves them, what does not, the scene's gravity, and runs that repeat bit for bit.
#include <cstring>

#include "physics_fixture.h"

namespace {

using kstest::addBody;
using kstest::boxObject;

class Bodies : public kstest::PhysicsTest {};

TEST_F(Bodies, AKinematicBodyIsNotMovedByPhysicsButPushesDynamicOnes) {
    ks::SceneObject& platform = boxObject(*engine, "Platform", {0, 0, 0}, {4, 1, 4});
    ks::Rigidbody& kinematic = addBody(platform, 10, true);
    ks::SceneObject& crate = boxObject(*engine, "Crate", {0, 1.0f, 0});
    addBody(crate, 1);
    steps(50);
    EXPECT_EQ(platform.transform().position(), (ks::Vector3{0, 0, 0}));
    EXPECT_EQ(platform.transform().rotation(), ks::Quaternion::identity());
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.05f); // resting on it
    // Moved by its script, the platform lifts the crate with it.
    for (int i = 1; i <= 50; ++i) {
        kinematic.movePosition({0, 0.02f * static_cast<float>(i), 0});
        steps(1);
    }
    EXPECT_NEAR(platform.transform().position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(crate.transform().position().y, 2.0f, 0.05f);
}

TEST_F(Bodies, GravityComesFromTheSceneSettingsAndBadOnesKeepTheDefaultWithOneLine) {
    struct Case {
        const char* settings;
        float expectedY; // after one second of free fall from 0
        const char* warning;
    };
    const Case cases[] = {
        {R"({})", -0.5f * 9.81f, nullptr},
        {R"({"gravity": [0, 0, 0]})", 0.0f, nullptr},
        {R"({"gravity": [0, -20, 0]})", -10.0f, nullptr},
        {R"({"gravity": [0, "down", 0]})", -0.5f * 9.81f,
         "scenes/Fall.json: settings.gravity: expected [x, y, z]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        engine.reset();
        assets.write("scenes/Fall.json", std::string(R"({"settings": )") + c.settings + R"(, "objects": [
          {"name": "Ball", "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "fields": {"angularDrag": 0}}]}]})");
        engine = kstest::makeEngine(assets);
        ASSERT_EQ(kstest::load(*engine, "Fall"), "");
        steps(50);
        // Semi-implicit steps fall a little further than the exact parabola: one step's worth.
        EXPECT_NEAR(engine->find("Ball")->transform().position().y, c.expectedY,
                    std::fabs(c.expectedY) * 0.03f + 1e-4f);
        int warnings = 0;
        for (const auto& line : engine->log().lines())
            if (line.text.find("settings.") != std::string::npos) {
                ++warnings;
                if (c.warning) {
                    EXPECT_NE(line.text.find(c.warning), std::string::npos) << line.text;
                }
            }
        EXPECT_EQ(warnings, c.warning ? 1 : 0);
    }
}

TEST_F(Bodies, ForcesImpulsesAndVelocityChangesFollowTheirModes) {
    assets.write("scenes/Space.json", R"({"settings": {"gravity": [0, 0, 0]}, "objects": []})");
    ASSERT_EQ(kstest::load(*engine, "Space"), "");
    ks::SceneObject& o = boxObject(*engine, "Puck", {0, 0, 0});
    ks::Rigidbody& rb = addBody(o, 2);
    rb.angularDrag = 0;

    rb.addForce({0, 0, 10}, ks::ForceMode::Impulse); // at once: 10 / 2
    EXPECT_NEAR(rb.velocity().z, 5.0f, 1e-5f);
    rb.addForce({3, 0, 0}, ks::ForceMode::VelocityChange); // at once, whatever the mass
    EXPECT_NEAR(rb.velocity().x, 3.0f, 1e-5f);
    rb.addForce({0, 100, 0}); // continuous: over the next step, 100 / 2 * 0.02
    EXPECT_EQ(rb.velocity().y, 0.0f);
    steps(1);
    EXPECT_NEAR(rb.velocity().y, 1.0f, 1e-4f);
    steps(1); // and no more after it
    EXPECT_NEAR(rb.velocity().y, 1.0f, 1e-4f);
    rb.addForce({0, 5, 0}, ks::ForceMode::Acceleration);
    steps(1);
    EXPECT_NEAR(rb.velocity().y, 1.1f, 1e-4f);

    // A push off the centre also turns it.
    rb.setVelocity({});
    rb.addForceAtPosition({0, 0, 1}, o.transform().position() + ks::Vector3{1, 0, 0}, ks::ForceMode::Impulse);
    EXPECT_NEAR(rb.velocity().z, 0.5f, 1e-5f);
    EXPECT_LT(rb.angularVelocity().y, 0.0f); // a push forward on the right side turns it left
}

TEST_F(Bodies, FrozenRotationAndAxesHoldUnderOffCentreBlows) {
    assets.write("scenes/Space.json", R"({"settings": {"gravity": [0, 0, 0]}, "objects": []})");
    ASSERT_EQ(kstest::load(*engine, "Space"), "");
    ks::SceneObject& o = boxObject(*engine, "Block", {0, 0, 0});
    ks::Rigidbody& rb = addBody(o, 1);
    rb.freezeRotation = true;
    rb.constraints = ks::RigidbodyConstraints::FreezePositionY;
    steps(1);
    rb.addForceAtPosition({0, 1, 1}, {1, 0, 0}, ks::ForceMode::Impulse);
    steps(10);
    EXPECT_EQ(o.transform().rotation(), ks::Quaternion::identity());
    EXPECT_EQ(o.transform().position().y, 0.0f);
    EXPECT_GT(o.transform().position().z, 0.1f);
}

TEST_F(Bodies, SwitchingToKinematicKeepsThePoseAndStopsTheFall) {
    ks::SceneObject& o = boxObject(*engine, "Ball", {0, 10, 0});
    ks::Rigidbody& rb = addBody(o);
    steps(20);
    ks::Vector3 there = o.transform().position();
    ASSERT_LT(there.y, 9.5f);
    rb.setIsKinematic(true);
    EXPECT_EQ(o.transform().position(), there);
    steps(20);
    EXPECT_EQ(o.transform().position(), there);
    rb.setIsKinematic(false);
    steps(20);
    EXPECT_LT(o.transform().position().y, there.y - 0.5f);
}

TEST_F(Bodies, CentreOfMassDefaultsToTheShapesAndCanBeSet) {
    ks::SceneObject& o = engine->createObject("Lever");
    auto& a = o.addComponent<ks::BoxCollider>();
    a.center = {2, 0, 0};
    ks::Rigidbody& rb = addBody(o);
    EXPECT_EQ(rb.centerOfMass(), (ks::Vector3{2, 0, 0}));
    rb.setCenterOfMass({0, -0.5f, 0});
    EXPECT_EQ(rb.centerOfMass(), (ks::Vector3{0, -0.5f, 0}));
    steps(1);
    EXPECT_NEAR(rb.worldCenterOfMass().y, o.transform().position().y - 0.5f, 1e-5f);
}

// Two engines fed the same scene give the same poses, bit for bit.
TEST(PhysicsDeterminism, TwoRunsGiveTheSamePosesBitForBit) {
    auto run = [](std::vector<float>& out) {
        kstest::TempAssets assets;
        auto engine = kstest::makeEngine(assets);
        kstest::flatGround(*engine);
        std::vector<ks::SceneObject*> crates;
        for (int i = 0; i < 12; ++i) {
            ks::SceneObject& c = boxObject(*engine, "Crate",
                                           {static_cast<float>(i % 3) * 0.6f, 1.0f + static_cast<float>(i),
                                            0.3f * static_cast<float>(i % 2)});
            c.transform().setEulerAngles({static_cast<float>(i) * 7, static_cast<float>(i) * 11, 0});
            addBody(c, 1 + static_cast<float>(i));
            crates.push_back(&c);
        }
        kstest::TestCar car = kstest::makeCar(*engine, {6, 1, 0});
        for (int f = 0; f < 200; ++f) {
            car.motor(f < 100 ? 400.0f : -200.0f);
            car.steer(f % 50 < 25 ? 15.0f : -15.0f);
            engine->frame(1.0 / 60);
        }
        for (ks::SceneObject* o : crates) {
            ks::Vector3 p = o->transform().position();
            ks::Quaternion q = o->transform().rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        ks::Vector3 p = car.root->transform().position();
        out.insert(out.end(), {p.x, p.y, p.z, car.wheels[0]->rpm()});
    };
    std::vector<float> first, second;
    run(first);
    run(second);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    EXPECT_GT(first.back(), 1.0f); // the car did drive
}

} // namespace

// Trigger and collision reports: who hears of them, in which order, and what ends them.
#include <algorithm>

#include "physics_fixture.h"
#include "engine/scene/component_type.h"

namespace {

// Writes every contact hook it receives as "hook:otherName(otherTag)".
class ContactLog : public ks::Component {
public:
    std::vector<std::string> events;
    ks::Collision lastCollision;
    bool deactivateOtherOnEnter = false;

    void onTriggerEnter(ks::Collider& c) override {
        note("triggerEnter", c.sceneObject());
        if (deactivateOtherOnEnter) c.sceneObject().setActive(false);
    }
    void onTriggerStay(ks::Collider& c) override { note("triggerStay", c.sceneObject()); }
    void onTriggerExit(ks::Collider& c) override { note("triggerExit", c.sceneObject()); }
    void onCollisionEnter(const ks::Collision& c) override {
        note("collisionEnter", *c.sceneObject);
        lastCollision = c;
    }
    void onCollisionStay(const ks::Collision& c) override { note("collisionStay", *c.sceneObject); }
    void onCollisionExit(const ks::Collision& c) override { note("collisionExit", *c.sceneObject); }

    int count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }

private:
    void note(const char* hook, const ks::SceneObject& other) {
        events.push_back(std::string(hook) + ":" + other.name() + "(" + other.tag() + ")");
    }
};

} // namespace

KS_COMPONENT(ContactLog) {}

namespace {

using kstest::addBody;
using kstest::boxObject;

class Contacts : public kstest::PhysicsTest {};

TEST_F(Contacts, TriggerEnterStayExitReachBothObjectsWithTheOtherSidesTag) {
    ks::SceneObject& finish = boxObject(*engine, "Finish", {0, 0, 5}, {2, 2, 2}, true);
    finish.setTag("finish");
    auto& zoneLog = finish.addComponent<ContactLog>();
    ks::SceneObject& car = boxObject(*engine, "Car", {0, 0, 0});
    car.setTag("Player");
    addBody(car, 1, true);
    auto& carLog = car.addComponent<ContactLog>();

    // The kinematic car is carried through the zone by its transform, 0.5 a step.
    for (int i = 0; i < 24; ++i) {
        car.transform().setPosition({0, 0, 0.5f * static_cast<float>(i)});
        steps(1);
    }
    EXPECT_EQ(carLog.count("triggerEnter:Finish(finish)"), 1);
    EXPECT_EQ(carLog.count("triggerExit:Finish(finish)"), 1);
    EXPECT_EQ(zoneLog.count("triggerEnter:Car(Player)"), 1);
    EXPECT_EQ(zoneLog.count("triggerExit:Car(Player)"), 1);
    EXPECT_GE(zoneLog.count("triggerStay:Car(Player)"), 3);
    // Enter first, stays in between, exit last, and nothing of collisions for a trigger.
    EXPECT_EQ(zoneLog.events.front(), "triggerEnter:Car(Player)");
    EXPECT_EQ(zoneLog.events.back(), "triggerExit:Car(Player)");
    EXPECT_EQ(carLog.events.size(), zoneLog.events.size());
}

TEST_F(Contacts, CollisionEnterNamesTheObjectHitWithItsTagNormalAndSpeed) {
    ks::SceneObject& ground = boxObject(*engine, "Obstacle", {0, -0.5f, 0}, {10, 1, 10});
    ground.setTag("probe");
    auto& groundLog = ground.addComponent<ContactLog>();
    ks::SceneObject& crate = boxObject(*engine, "Crate", {0, 2, 0});
    addBody(crate, 5);
    auto& crateLog = crate.addComponent<ContactLog>();

    steps(60);
    ASSERT_EQ(crateLog.count("collisionEnter:Obstacle(probe)"), 1);
    EXPECT_EQ(groundLog.count("collisionEnter:Crate(Untagged)"), 1);
    EXPECT_GT(crateLog.count("collisionStay:Obstacle(probe)"), 10); // it rests there
    const ks::Collision& hit = crateLog.lastCollision;
    EXPECT_EQ(hit.rigidbody, nullptr); // the obstacle has no body
    ASSERT_FALSE(hit.contacts.empty());
    // The normal points from the obstacle towards the crate; the obstacle closes in on it from below.
    EXPECT_GT(hit.contacts[0].normal.y, 0.9f);
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_GT(hit.relativeVelocity.y, 3.0f);
    // The crate hears of the obstacle's body (none); the obstacle of the crate's.
    EXPECT_EQ(groundLog.lastCollision.rigidbody, crate.getComponent<ks::Rigidbody>());
    ASSERT_FALSE(groundLog.lastCollision.contacts.empty());
    EXPECT_LT(groundLog.lastCollision.contacts[0].normal.y, -0.9f);
}

TEST_F(Contacts, AColliderOnAChildReportsToItsObjectAndToItsBodysObject) {
    ks::SceneObject& wall = boxObject(*engine, "Wall", {0, -0.5f, 0}, {10, 1, 10});
    wall.setTag("probe");
    ks::SceneObject& vehicle = engine->createObject("Vehicle");
    vehicle.transform().setPosition({0, 2, 0});
    addBody(vehicle, 100);
    auto& vehicleLog = vehicle.addComponent<ContactLog>();
    ks::SceneObject& hull = boxObject(*engine, "Hull", {0, 2, 0});
    hull.transform().setParent(&vehicle.transform());
    auto& hullLog = hull.addComponent<ContactLog>();

    EXPECT_EQ(hull.getComponent<ks::BoxCollider>()->attachedRigidbody(),
              vehicle.getComponent<ks::Rigidbody>());
    steps(60);
    EXPECT_EQ(vehicleLog.count("collisionEnter:Wall(probe)"), 1);
    EXPECT_EQ(hullLog.count("collisionEnter:Wall(probe)"), 1);
    // The child's collider fell with the body: it is part of it, not left behind.
    EXPECT_NEAR(vehicle.transform().position().y, 0.5f, 0.05f);
}

TEST_F(Contacts, ATriggerAlreadyOccupiedWhenTheSceneStartsReportsEnterThenStay) {
    assets.write("scenes/Coins.json", R"({"objects": [
      {"name": "Coin", "position": [0, 1, 0], "components": [
        {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 1}}, {"type": "ContactLog"}]},
      {"name": "Player", "tag": "Player", "position": [0, 1, 0], "components": [
        {"type": "BoxCollider"}, {"type": "Rigidbody", "fields": {"isKinematic": true}}]}
    ]})");
    ASSERT_EQ(kstest::load(*engine, "Coins"), "");
    auto* log = engine->find("Coin")->getComponent<ContactLog>();
    steps(3);
    EXPECT_EQ(log->events,
              (std::vector<std::string>{"triggerEnter:Player(Player)", "triggerStay:Player(Player)",
                                        "triggerStay:Player(Player)"}));
}

TEST_F(Contacts, DeactivatingOrDestroyingMidContactGivesOneExitAndNothingAfter) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        engine.reset();
        engine = kstest::makeEngine(assets);
        ks::SceneObject& zone = boxObject(*engine, "Zone", {0, 0, 0}, {4, 4, 4}, true);
        auto& log = zone.addComponent<ContactLog>();
        ks::SceneObject& visitor = boxObject(*engine, "Visitor", {0, 0, 0});
        addBody(visitor, 1, true);
        steps(5);
        ASSERT_EQ(log.count("triggerStay:Visitor(Untagged)"), 4);

        if (destroy)
            engine->destroy(visitor);
        else
            visitor.setActive(false);
        steps(5);
        EXPECT_EQ(log.count("triggerExit:Visitor(Untagged)"), 1);
        EXPECT_EQ(log.count("triggerStay:Visitor(Untagged)"), 4);
        EXPECT_EQ(log.events.back(), "triggerExit:Visitor(Untagged)");
        if (!destroy) {
            // Back again: a fresh enter.
            visitor.setActive(true);
            steps(1);
            EXPECT_EQ(log.events.back(), "triggerEnter:Visitor(Untagged)");
        }
    }
}

TEST_F(Contacts, AHookThatDeactivatesTheOtherObjectStopsItsEventsAtOnce) {
    // Three visitors enter the same zone in the same step; the zone's hook removes each as it arrives.
    ks::SceneObject& zone = boxObject(*engine, "Zone", {0, 0, 0}, {6, 2, 2}, true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    zoneLog.deactivateOtherOnEnter = true;
    std::vector<ContactLog*> logs;
    for (int i = 0; i < 3; ++i) {
        ks::SceneObject& v =
            boxObject(*engine, "V" + std::to_string(i), {-2.0f + 2.0f * static_cast<float>(i), 0, 0});
        addBody(v, 1, true);
        logs.push_back(&v.addComponent<ContactLog>());
    }
    steps(3);
    // In the order the visitors were made, each enter once and exit at once; nothing reaches them after.
    EXPECT_EQ(zoneLog.events,
              (std::vector<std::string>{"triggerEnter:V0(Untagged)", "triggerExit:V0(Untagged)",
                                        "triggerEnter:V1(Untagged)", "triggerExit:V1(Untagged)",
                                        "triggerEnter:V2(Untagged)", "triggerExit:V2(Untagged)"}));
    for (ContactLog* l : logs)
        EXPECT_TRUE(l->events.empty()) << l->sceneObject().name();
}

TEST_F(Contacts, IgnoredLayerPairsFromTheSceneSettingsPassThroughEachOther) {
    assets.write("scenes/Layers.json", R"({"settings": {"ignoreLayerCollisions": [[8, 9]]}, "objects": [
      {"name": "Floor", "layer": 9, "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
      {"name": "Ghost", "layer": 8, "position": [0, 1, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
      {"name": "Solid", "layer": 7, "position": [3, 1, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]}
    ]})");
    ASSERT_EQ(kstest::load(*engine, "Layers"), "");
    EXPECT_FALSE(world().layerCollision(9, 8));
    EXPECT_TRUE(world().layerCollision(7, 9));
    steps(50);
    EXPECT_LT(engine->find("Ghost")->transform().position().y, -2.0f);
    EXPECT_NEAR(engine->find("Solid")->transform().position().y, 0.5f, 0.05f);

    // Allowed again at run time: the next ghost lands.
    world().setLayerCollision(8, 9, true);
    ks::SceneObject& ghost2 = boxObject(*engine, "Ghost2", {-3, 1, 0});
    ghost2.setLayer(8);
    addBody(ghost2);
    steps(50);
    EXPECT_NEAR(ghost2.transform().position().y, 0.5f, 0.05f);
}

} // namespace

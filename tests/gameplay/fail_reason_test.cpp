// The failed panel says why the run failed and gives a tip that fits the level; a car failed by
// contact leaves its look in shot.
#include <gtest/gtest.h>

#include "gameplay/cutscene_orbit.h"
#include "gameplay/fail_reason.h"
#include "gameplay/gameplay_fixture.h"
#include "gameplay/player_controller.h"
#include "gameplay/time_manager.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace {

// Makes a run fail, by contact or by the clock, and reads what FailReason writes on the failed
// panel. run() starts the scene, adds the two labels and links them to the component; hit() then
// hands a collision straight to the car's playerController, so no physics contact has to be
// staged. The clock test instead attaches a TimeManager and lets frames pass. run() has to come
// first, since the other helpers look up objects that it creates.
class FailReasonTest : public kstest::GameplayFixture {
protected:
    void run(const std::string& more = "") {
        // The obstacles sit 50 below the origin, out of the car's way, so a contact comes only
        // from hit(). Their tagged colliders are children, which leaves the telling name on the
        // parent.
        start(kstest::GameplayScene().extra(
            R"({"name": "Reason", "components": [{"type": "FailReason"}]},
               {"name": "Obstacles", "position": [0, -50, 0], "children": [
                   {"name": "Cone12", "children": [{"name": "Cone", "tag": "probe", "components": [{"type": "BoxCollider"}]}]},
                   {"name": "ParkedWhite3", "children": [{"name": "Body", "tag": "probe", "components": [{"type": "BoxCollider"}]}]}]},)" +
            more));
        // The panel's labels, added here as the fixture's failed panel is bare.
        for (const char* name : {"Cause", "Hint"}) {
            ks::SceneObject& label = engine->createObject(name, &obj("Canvas/Failed").transform());
            label.addComponent<ks::Text>();
        }
        // Linked by hand, since the labels did not exist when the scene was loaded. This must be
        // done before the run fails, or there is no label to write to.
        obj("Reason").getComponent<FailReason>()->cause =
            ks::Ref<ks::Text>(obj("Canvas/Failed/Cause").getComponent<ks::Text>());
        obj("Reason").getComponent<FailReason>()->hint =
            ks::Ref<ks::Text>(obj("Canvas/Failed/Hint").getComponent<ks::Text>());
    }
    void hit(const std::string& path) {
        ks::Collision c;
        // Only the object that was hit is filled in; the rest of the collision keeps its defaults.
        c.sceneObject = &obj(path);
        obj("Cars/Compact").getComponent<playerController>()->onCollisionEnter(c);
    }
    std::string cause() { return obj("Canvas/Failed/Cause").getComponent<ks::Text>()->text; }
    std::string hint() { return obj("Canvas/Failed/Hint").getComponent<ks::Text>()->text; }
};

TEST(FailReasonNames, WhatWasHitIsNamedFromItsNameOrItsParents) {
    kstest::TempAssets assets;
    auto engine = kstest::makeEngine(assets);
    struct Row {
        const char *parent, *child, *phrase;
    };
    // The phrase comes from the object or a parent, and extra characters after the known word do
    // not matter: "Body" says nothing, but its parent "ParkedGrey" gives "a parked car". When
    // neither name is known, the answer is "an obstacle".
    const Row rows[] = {{"Cone7", "Cone", "a cone"},
                        {"Barrier2", "Rail", "a barrier"},
                        {"ParkedGrey", "Body", "a parked car"},
                        {"Wall4", "Block", "a wall"},
                        {"KerbNorth", "Edge", "a kerb"},
                        {"Stuff", "Thing", "an obstacle"}};
    for (const Row& r : rows) {
        ks::SceneObject& p = engine->createObject(r.parent);
        ks::SceneObject& c = engine->createObject(r.child, &p.transform());
        EXPECT_EQ(FailReason::describeObstacle(c), r.phrase) << r.parent << "/" << r.child;
    }
}

TEST_F(FailReasonTest, AContactNamesWhatWasHitAndTheFirstCauseStands) {
    run();
    hit("Obstacles/Cone12/Cone");
    EXPECT_TRUE(active("Canvas/Failed"));
    EXPECT_EQ(cause(), "You hit a cone");
    EXPECT_EQ(hint(), obj("Reason").getComponent<FailReason>()->noClockHint) << "no clock in this level";
    // A second contact after the failure, with a different kind of obstacle, so an overwritten
    // cause would read "a parked car".
    hit("Obstacles/ParkedWhite3/Body");
    EXPECT_EQ(cause(), "You hit a cone");
}

TEST_F(FailReasonTest, ACarFailedByContactLeavesItsLookWhereItStopped) {
    run();
    ks::SceneObject& car = obj("Cars/Compact");
    // Gives the car something visible to copy. The offset of 1 upwards shows that a part keeps its
    // place relative to the car, and the red identifies the copy.
    ks::SceneObject& paint = engine->createObject("Paint", &car.transform());
    paint.transform().setLocalPosition({0, 1, 0});
    paint.addComponent<ks::MeshRenderer>().color = ks::Color{1, 0, 0, 1};
    hit("Obstacles/Cone12/Cone");
    EXPECT_FALSE(car.activeInHierarchy());
    ks::SceneObject* standIn = engine->find("CarStandIn");
    ASSERT_TRUE(standIn);
    EXPECT_TRUE(standIn->activeInHierarchy());
    EXPECT_EQ((standIn->transform().position() - car.transform().position()).magnitude(), 0);
    auto* copy = standIn->getComponentInChildren<ks::MeshRenderer>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->color, (ks::Color{1, 0, 0, 1}));
    EXPECT_NEAR((copy->transform().position() - paint.transform().position()).magnitude(), 0, 1e-4);
    EXPECT_FALSE(standIn->getComponentInChildren<ks::Collider>(true)) << "a look only, nothing to hit";
}

TEST_F(FailReasonTest, TheClockRunningOutSaysTimeIsUpWithTheClockTip) {
    // A clock on the played level (index 0) with under a second to go.
    run();
    ks::SceneObject& clock = engine->createObject("Clock", &obj("Levels/L0").transform());
    for (const char* n : {"M", "S", "T"})
        engine->createObject(n, &clock.transform()).addComponent<ks::Text>();
    // No frame runs until seconds(1) below, so the counters and references are all set before the
    // clock first ticks.
    auto& tm = clock.addComponent<TimeManager>();
    tm.secondCount = 1;
    // The tenths fall by 10 per second, so 5 of them last half a second and the one second run
    // below is enough.
    tm.milliCount = 5;
    tm.minuteBox = ks::Ref<ks::SceneObject>(&obj("Levels/L0/Clock/M"));
    tm.secondBox = ks::Ref<ks::SceneObject>(&obj("Levels/L0/Clock/S"));
    tm.milliBox = ks::Ref<ks::SceneObject>(&obj("Levels/L0/Clock/T"));
    tm.LevelFailedPanel = ks::Ref<ks::SceneObject>(&obj("Canvas/Failed"));
    tm.PauseBtn = ks::Ref<ks::SceneObject>(&obj("Canvas/Overlay/PauseButton"));
    // The car's cut-scene lens, for the result camera to copy.
    ks::SceneObject& lens = engine->createObject("Lens", &obj("Cars/Compact").transform());
    // The 50 here and the radius of 5 are looked for again on the result camera, which shows that
    // it took its settings from this lens.
    lens.addComponent<ks::Camera>().fieldOfView = 50;
    lens.addComponent<CutsceneOrbit>().radius = 5;
    // The lens stays switched off throughout; the result camera copies its values without turning
    // it on.
    lens.setActive(false);
    seconds(1);
    EXPECT_TRUE(active("Canvas/Failed"));
    EXPECT_EQ(cause(), "Time is up");
    // The game stands still, and a result camera frames the car (the car itself is left alone).
    ks::SceneObject* result = engine->find("ResultCamera");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->getComponent<CutsceneOrbit>()->target.get(), &obj("Cars/Compact").transform());
    EXPECT_EQ(result->getComponent<ks::Camera>()->fieldOfView, 50);
    // The radius is measured level and the height straight up, so the distance is the long side of
    // a right triangle: with radius 5, a height of 12 would give 13.
    EXPECT_NEAR((result->transform().position() - obj("Cars/Compact").transform().position()).magnitude(),
                std::hypot(5.0f, result->getComponent<CutsceneOrbit>()->height), 1e-3);
    EXPECT_FALSE(lens.activeSelf());
    // This level has a clock, so the other tip is expected than in the contact test.
    EXPECT_EQ(hint(), obj("Reason").getComponent<FailReason>()->clockHint);
}

} // namespace

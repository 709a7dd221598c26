// The order of calls within a scene load and a frame, which the game's components rely on.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "probe.h"
#include "support/test_engine.h"

using kstest::indexOf;
using kstest::journal;

namespace {

const char* kTwoObjects = R"([
  {"name": "A", "components": [{"type": "Probe", "fields": {"label": "A"}}],
   "children": [{"name": "B", "components": [{"type": "Probe", "fields": {"label": "B"}}]}]},
  {"name": "C", "active": false, "components": [{"type": "Probe", "fields": {"label": "C"}}]},
  {"name": "D", "components": [{"type": "Probe", "fields": {"label": "D"}}]}
])";

class FrameOrder : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        assets.scene("Two", kTwoObjects);
        engine = kstest::makeEngine(assets);
        ASSERT_EQ(kstest::load(*engine, "Two"), "");
    }
    kstest::TempAssets assets;
    std::unique_ptr<ks::Engine> engine;
};

TEST_F(FrameOrder, CreationStepsOfALoadedSceneAllRunBeforeAnyStartStep) {
    // Loading runs creation and enable steps only; an inactive object is not created.
    EXPECT_EQ(journal(), (std::vector<std::string>{"A:create", "A:enable", "B:create", "B:enable", "D:create",
                                                   "D:enable"}));
    engine->frame(1.0 / 60);
    EXPECT_LT(indexOf("D:create"), indexOf("A:start"));
    // Starts, then per-frame steps, then late steps.
    EXPECT_LT(indexOf("D:start"), indexOf("A:update"));
    EXPECT_LT(indexOf("D:update"), indexOf("A:late"));
    EXPECT_EQ(indexOf("C:create"), -1);
}

TEST_F(FrameOrder, AnObjectActivatedLaterIsCreatedThenAndStartsBeforeItsFirstUpdate) {
    engine->frame(1.0 / 60);
    journal().clear();
    engine->findByPath("C")->setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"C:create", "C:enable"}));
    engine->frame(1.0 / 60);
    EXPECT_LT(indexOf("C:start"), indexOf("A:update"));
    EXPECT_NE(indexOf("C:update"), -1);
}

TEST_F(FrameOrder, ComponentsCreatedDuringAFrameStartInTheNextOne) {
    engine->findByPath("D")->getComponent<kstest::Probe>()->spawnOnFirstUpdate = true;
    engine->frame(1.0 / 60);
    EXPECT_NE(indexOf("Spawned:create"), -1);
    EXPECT_EQ(indexOf("Spawned:start"), -1);
    EXPECT_EQ(indexOf("Spawned:update"), -1);
    journal().clear();
    engine->frame(1.0 / 60);
    EXPECT_EQ(indexOf("Spawned:start"), 0); // the first thing of the next frame
    EXPECT_NE(indexOf("Spawned:update"), -1);
}

TEST_F(FrameOrder, DeactivationAndDestructionHooks) {
    engine->frame(1.0 / 60);
    journal().clear();
    engine->findByPath("A")->setActive(false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"A:disable", "B:disable"}));
    journal().clear();
    engine->destroy(*engine->findByPath("D"));
    EXPECT_TRUE(journal().empty()); // destruction waits for the end of the frame
    EXPECT_NE(engine->find("D"), nullptr);
    engine->frame(1.0 / 60);
    EXPECT_EQ(engine->find("D"), nullptr);
    // Once its destruction is asked for, an object gets no more steps; it leaves after the late steps.
    int late = indexOf("B:late"), disable = indexOf("D:disable"), destroy = indexOf("D:destroy");
    EXPECT_EQ(indexOf("D:update"), -1);
    EXPECT_LT(late, disable);
    EXPECT_LT(disable, destroy);
}

TEST_F(FrameOrder, ADisabledComponentGetsNoStepsButItsStartWaitsForIt) {
    auto* d = engine->findByPath("D")->getComponent<kstest::Probe>();
    d->setEnabled(false);
    kstest::frames(*engine, 2);
    EXPECT_EQ(indexOf("D:start"), -1);
    EXPECT_EQ(indexOf("D:update"), -1);
    d->setEnabled(true);
    engine->frame(1.0 / 60);
    EXPECT_NE(indexOf("D:start"), -1);
    EXPECT_NE(indexOf("D:update"), -1);
}

// Physics steps come from the scaled clock, 0.02 s each; inside them the frame time reads the step.
class StepCounter : public ks::Component {
public:
    int steps = 0;
    float seenDelta = -1;
    float frameDelta = -1;
    void onPhysicsStep() override {
        ++steps;
        seenDelta = engine().time().deltaTime();
    }
    void onUpdate() override { frameDelta = engine().time().deltaTime(); }
};

struct ScaleCase {
    float scale;
    int frames;
    double dt;
    int expectedSteps;
};

class TimeScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(TimeScale, PhysicsStepsAndFrameTimeFollowTheScaledClock) {
    const ScaleCase c = GetParam();
    kstest::TempAssets assets;
    auto engine = kstest::makeEngine(assets);
    auto& counter = engine->createObject("Counter").addComponent<StepCounter>();
    engine->time().setTimeScale(c.scale);
    kstest::frames(*engine, c.frames, c.dt);
    EXPECT_EQ(counter.steps, c.expectedSteps);
    EXPECT_FLOAT_EQ(counter.frameDelta, static_cast<float>(c.dt * c.scale));
    if (c.expectedSteps > 0) {
        EXPECT_FLOAT_EQ(counter.seenDelta, 0.02f);
    }
    EXPECT_NEAR(engine->time().realtimeSinceStartup(), c.frames * c.dt, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Scales, TimeScale,
                         ::testing::Values(ScaleCase{1.0f, 60, 1.0 / 60, 50}, // one second: 50 steps
                                           ScaleCase{1.0f, 2, 0.05, 5},       // 0.1 s: 5 steps
                                           ScaleCase{0.5f, 60, 1.0 / 60, 25}, // half speed
                                           ScaleCase{0.0f, 600, 1.0 / 60, 0}, // stopped
                                           ScaleCase{0.000001f, 600, 1.0 / 60, 0}));

// Records its number in each per-frame and late step.
class Stepper : public ks::Component {
public:
    static std::vector<int> updates, lates;
    int id = 0;
    void onUpdate() override { updates.push_back(id); }
    void onLateUpdate() override { lates.push_back(id); }
};
std::vector<int> Stepper::updates, Stepper::lates;

TEST(FrameSteps, KeepCreationOrderWhileComponentsComeAndGo) {
    // Enough removals, by object and by component, that the step lists close their gaps several times.
    kstest::TempAssets assets;
    auto engine = kstest::makeEngine(assets);
    std::vector<std::pair<int, ks::SceneObject*>> alive;
    std::mt19937 rng(3);
    int next = 0;
    for (int round = 0; round < 8; ++round) {
        for (int i = 0; i < 150; ++i) {
            ks::SceneObject& o = engine->createObject("S");
            o.addComponent<Stepper>().id = next;
            alive.emplace_back(next++, &o);
        }
        std::vector<std::pair<int, ks::SceneObject*>> kept;
        for (auto [id, o] : alive) {
            const unsigned pick = rng() % 4;
            if (pick == 0)
                engine->destroy(*o);
            else if (pick == 1)
                engine->destroy(*o->getComponent<Stepper>());
            else
                kept.emplace_back(id, o);
        }
        alive = kept;
        engine->frame(1.0 / 60); // the removals happen at its end
        Stepper::updates.clear();
        Stepper::lates.clear();
        engine->frame(1.0 / 60);
        std::vector<int> expected;
        for (auto [id, o] : alive)
            expected.push_back(id);
        EXPECT_EQ(Stepper::updates, expected) << "round " << round;
        EXPECT_EQ(Stepper::lates, expected) << "round " << round;
    }
}

} // namespace

using StepCounterType = StepCounter;
#include "engine/scene/component_type.h"
KS_COMPONENT_NAMED(StepCounterType, StepCounter) {}
KS_COMPONENT(Stepper) {}

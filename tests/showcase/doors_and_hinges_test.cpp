// Rear doors on O and C through the animator's flags (and the animator posing the doors), and the
// hinge halves that turn towards each other late in the frame.
#include <algorithm>
#include <string>

#include "engine/render/animator.h"
#include "engine/scene/component_type.h"
#include "showcase/kinematic_hinge.h"
#include "showcase/showcase_fixture.h"
#include "showcase/vehicle_back_doors.h"

namespace {

// Moves its target in the per-frame step, before the hinges run.
class HingeTestMover : public ks::Component {
public:
    ks::Ref<ks::Transform> target;
    // A position in world space, written again on every update.
    ks::Vector3 to;
    void onUpdate() override { target->setPosition(to); }
};

} // namespace

KS_COMPONENT(HingeTestMover) {
    t.field("target", &HingeTestMover::target);
    t.field("to", &HingeTestMover::to);
}

namespace {

// Ten frames of easing; the left door also slides out as it opens.
constexpr const char* kVan = R"([{"name": "Van", "components": [
    {"type": "Animator", "fields": {"parameters": [{"name": "Open"}, {"name": "Close"}], "transitionTime": 0.2,
      "states": [
        {"name": "Opened", "parameter": "Open", "poses": [{"child": "Doors/Left", "rotation": [0, -90, 0],
          "position": [-1.5, 0, -2]}, {"child": "Doors/Right", "rotation": [0, 90, 0]}]},
        {"name": "Closed", "parameter": "Close", "poses": [{"child": "Doors/Left", "rotation": [0, 0, 0],
          "position": [-1, 0, -2]}, {"child": "Doors/Right", "rotation": [0, 0, 0]}]}]}},
    {"type": "VehicleBackDoors"}],
  "children": [{"name": "Doors", "children": [{"name": "Left", "position": [-1, 0, -2]},
                                            {"name": "Right", "position": [1, 0, -2]}]}]}])";

class BackDoorsTest : public kstest::ShowcaseFixture {
protected:
    void SetUp() override { loadRig(kVan); }
    ks::Animator& anim() const { return component<ks::Animator>("Van"); }
    // The unsigned angle in degrees between the left door and a given yaw: leftOff(0) is the
    // distance from closed and leftOff(-90) the distance from open, so one falls as the other
    // grows.
    float leftOff(float yaw) const {
        return ks::Quaternion::angle(at("Van/Doors/Left").localRotation(), ks::Quaternion::euler(0, yaw, 0));
    }
    void expectFlags(bool open, bool close) const {
        EXPECT_EQ(anim().getBool("Open"), open);
        EXPECT_EQ(anim().getBool("Close"), close);
    }
};

TEST_F(BackDoorsTest, FindsTheAnimatorOnItsObject) {
    // The scene sets no field on VehicleBackDoors, so the component has to find the animator on
    // its own object.
    EXPECT_EQ(component<VehicleBackDoors>("Van").anim(), &anim());
}

TEST_F(BackDoorsTest, HoldingOOpensTheDoorsAndReleasingLeavesThemOpen) {
    press(ks::Key::O);
    step();
    expectFlags(true, false);
    // Five of the ten frames have now passed, so the door must be clearly away from both ends; a
    // door that snapped open would fail the second check.
    step(4);
    EXPECT_GT(leftOff(0), 5);
    EXPECT_GT(leftOff(-90), 5);
    // The tenth frame completes the 0.2 s transition, so the door must stand at its pose exactly,
    // including the slide from x -1 to -1.5.
    step(5);
    EXPECT_NEAR(leftOff(-90), 0, 1e-2);
    EXPECT_TRUE(ks::Vector3::approxEqual(at("Van/Doors/Left").localPosition(), {-1.5f, 0, -2}));
    EXPECT_TRUE(
        ks::Quaternion::approxEqual(at("Van/Doors/Right").localRotation(), ks::Quaternion::euler(0, 90, 0)));
    release(ks::Key::O);
    // Twice the transition time without a key held: letting go of O must neither clear the Open
    // flag nor start the doors back.
    step(20);
    expectFlags(true, false);
    EXPECT_NEAR(leftOff(-90), 0, 1e-2);
    EXPECT_EQ(problems(), 0u);
}

TEST_F(BackDoorsTest, OAndCTogetherClose) {
    press(ks::Key::O);
    step(10);
    // O is never released here, so both keys are down in the next frame and C has to win: Open is
    // cleared as Close is set.
    press(ks::Key::C);
    step();
    expectFlags(false, true);
    step(10);
    EXPECT_NEAR(leftOff(0), 0, 1e-2);
    EXPECT_TRUE(ks::Vector3::approxEqual(at("Van/Doors/Left").localPosition(), {-1, 0, -2}));
}

TEST_F(BackDoorsTest, ClosingMidwayEasesBackFromWhereTheDoorStands) {
    press(ks::Key::O);
    step(5);
    // Taken before the keys change, as the angle the closing swing has to start from.
    const float midway = leftOff(0);
    release(ks::Key::O);
    press(ks::Key::C);
    step();
    // One frame into the new state the door has barely moved, and towards closed.
    EXPECT_LT(leftOff(0), midway);
    // Together the two bounds rule out a jump. Starting again from the fully open pose would put
    // the door farther from closed than midway, and snapping shut would take it more than 5
    // degrees below.
    EXPECT_GT(leftOff(0), midway - 5);
    step(10);
    EXPECT_NEAR(leftOff(0), 0, 1e-2);
}

TEST_F(BackDoorsTest, DisabledTheKeysDoNothing) {
    component<VehicleBackDoors>("Van").setEnabled(false);
    press(ks::Key::O);
    step(3);
    // Neither flag is set, so the animator has no state to enter and the door keeps its loaded
    // pose.
    expectFlags(false, false);
    EXPECT_NEAR(leftOff(0), 0, 1e-4);
}

TEST(Animator, ABadStateIsOneLineNamingFileObjectAndFieldAndAMissingChildIsOneWarning) {
    kstest::TempAssets assets;
    // The key "rotaton" is the fault this scene carries: loading must reject it by name and not
    // ignore it.
    assets.scene("Bad", R"([{"name": "Van", "components": [{"type": "Animator", "fields": {"states": [
        {"name": "Opened", "parameter": "Open", "poses": [{"child": "Door", "rotaton": [0, 90, 0]}]}]}}]}])");
    assets.scene("Missing", R"([{"name": "Van", "components": [{"type": "Animator", "fields": {"states": [
        {"name": "Opened", "parameter": "Open", "poses": [{"child": "Nowhere", "rotation": [0, 90, 0]}]}]}}]}])");
    auto engine = kstest::makeEngine(assets);
    const std::string error = kstest::load(*engine, "Bad");
    EXPECT_NE(error.find("scenes/Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("Van: Animator.states"), std::string::npos) << error;
    EXPECT_NE(error.find("unknown key \"rotaton\""), std::string::npos) << error;
    // Exactly one newline means the bad key gives a single line of error, with no follow-on
    // messages from the same state.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;

    // A missing child is no load error, because the scene loads with an empty message. It is
    // reported only once the state is entered.
    ASSERT_EQ(kstest::load(*engine, "Missing"), "");
    engine->findComponent<ks::Animator>()->setBool("Open", true);
    kstest::frames(*engine, 3);
    ASSERT_FALSE(engine->log().lines().empty());
    EXPECT_EQ(engine->log().lines().back().level, ks::LogLevel::Warning);
    EXPECT_EQ(engine->log().lines().back().text, "Animator on Van: state \"Opened\": no child \"Nowhere\"");
    // The state is entered even though its one pose has no child to move.
    EXPECT_EQ(engine->findComponent<ks::Animator>()->currentState(), 0);
}

class HingeTest : public kstest::ShowcaseFixture {
protected:
    // The fields are pasted as JSON text into the hinge's field object, so an empty string leaves
    // both halves unset. The rotation is the text of a JSON array. A stands at the origin and B at
    // (0, 1, 2).
    void rig(const std::string& fields, const std::string& aRotation = "[0, 0, 0]") {
        loadRig(R"([{"name": "Rig", "components": [{"type": "kinematicHinge", "fields": {)" + fields + R"(}}],
                    "children": [{"name": "A", "rotation": )" +
                aRotation + R"(}, {"name": "B", "position": [0, 1, 2]}]}])");
    }
    // Degrees between an object's forward axis and the direction to a point.
    float aimError(const std::string& from, ks::Vector3 point) const {
        const ks::Transform& t = at(from);
        // Zero when the object's forward axis runs straight at the point; roll about that axis
        // does not affect it.
        return ks::Vector3::angle(t.forward(), point - t.position());
    }
};

TEST_F(HingeTest, TheHalvesPointAtEachOtherAndFollowAPartMovedInTheSameFrame) {
    rig(R"("Hinge1": "Rig/A", "Hinge2": "Rig/B")");
    step();
    EXPECT_NEAR(aimError("Rig/A", {0, 1, 2}), 0, 1e-2);
    EXPECT_NEAR(aimError("Rig/B", {0, 0, 0}), 0, 1e-2);

    auto& mover = at("Rig").sceneObject().addComponent<HingeTestMover>();
    mover.target = ks::Ref<ks::Transform>(at("Rig/B"));
    mover.to = {3, -1, 1};
    step(2); // the mover starts in the first of these frames
    // A has turned to B's new place. A itself never moved, so B still has to aim at the origin,
    // but from a different position.
    EXPECT_NEAR(aimError("Rig/A", {3, -1, 1}), 0, 1e-2);
    EXPECT_NEAR(aimError("Rig/B", {0, 0, 0}), 0, 1e-2);
}

TEST_F(HingeTest, EachHalfKeepsItsOwnUpAsTheHint) {
    rig(R"("Hinge1": "Rig/A", "Hinge2": "Rig/B")", "[0, 0, 90]");
    // Must be read before the first frame, since the hinge turns A in it.
    const ks::Vector3 upBefore = at("Rig/A").up();
    step();
    EXPECT_NEAR(aimError("Rig/A", {0, 1, 2}), 0, 1e-2);
    // Rolled on its side, A stays rolled: with the world's up as the hint it would come upright.
    EXPECT_LT(ks::Vector3::angle(at("Rig/A").up(), upBefore), 30);
    // A's up starts along the x axis, at right angles to the direction (0, 1, 2), so aiming leaves
    // it where it was and its dot with the world's up is 0. With the world's up as the hint the
    // dot would be about 0.89.
    EXPECT_NEAR(ks::Vector3::dot(at("Rig/A").up(), ks::Vector3::up()), 0, 1e-3);
}

TEST_F(HingeTest, WithAHalfMissingItDoesNothing) {
    for (const char* fields : {R"("Hinge1": "Rig/A")", R"("Hinge2": "Rig/B")", ""}) {
        // Each round loads the scene afresh, so a half turned in one case cannot carry over into
        // the next.
        rig(fields);
        step(2);
        EXPECT_TRUE(ks::Quaternion::approxEqual(at("Rig/A").rotation(), ks::Quaternion::identity()))
            << fields;
        EXPECT_TRUE(ks::Quaternion::approxEqual(at("Rig/B").rotation(), ks::Quaternion::identity()))
            << fields;
        EXPECT_EQ(problems(), 0u) << fields;
    }
    // A half destroyed after loading counts as missing too.
    rig(R"("Hinge1": "Rig/A", "Hinge2": "Rig/B")");
    // The object goes at the end of a frame, so the hinge may still turn A during the next step. A
    // is then set back to identity, and any later turn towards the lost half would show.
    engine->destroy(at("Rig/B").sceneObject());
    step();
    at("Rig/A").setRotation(ks::Quaternion::identity());
    step(2);
    EXPECT_TRUE(ks::Quaternion::approxEqual(at("Rig/A").rotation(), ks::Quaternion::identity()));
    EXPECT_EQ(problems(), 0u);
}

} // namespace

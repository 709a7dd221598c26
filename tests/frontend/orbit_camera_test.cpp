// The showroom's orbit camera: the angle clamp, automatic turning, drag and the selected-element rule,
// the zoom limits, the obstruction pull-in and the momentum's damping.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "frontend/drag_mouse_orbit_automated.h"
#include "engine/input/input_event.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "support/test_engine.h"

namespace {

// At most one full turn is added or removed before clamping, and only past 360 or -360. So -370
// becomes -10, but 350 is not wrapped to -10 and is clamped to 80. 725 becomes 365 after its
// single turn and also ends at 80, where repeated wrapping would have given 5.
TEST(ClampAngle, WrapsOnlyBeyondAFullTurnThenClamps) {
    struct Case {
        float angle, expected;
    };
    for (const Case& c : {Case{10, 10}, Case{-30, -20}, Case{95, 80}, Case{350, 80}, Case{-350, -20},
                          Case{-370, -10}, Case{370, 10}, Case{-400, -20}, Case{725, 80}})
        EXPECT_FLOAT_EQ(DragMouseOrbitAutomated::ClampAngle(c.angle, -20, 80), c.expected) << c.angle;
}

class OrbitTest : public ::testing::Test {
protected:
    // A camera 5 units behind a target at (0, 1, 0), looking along +z; the start step runs in the
    // first frame.
    DragMouseOrbitAutomated& make(ks::Vector3 euler = {0, 0, 0}) {
        ks::SceneObject& target = engine->createObject("Target");
        target.transform().setPosition({0, 1, 0});
        ks::SceneObject& cam = engine->createObject("Camera");
        cam.transform().setPosition({0, 1, -5});
        cam.transform().setEulerAngles(euler);
        auto& orbit = cam.addComponent<DragMouseOrbitAutomated>();
        orbit.target = &target.transform();
        return orbit;
    }
    void frame(double dt = 1.0 / 60) { engine->frame(dt); }
    // Events are only queued here and take effect in the next frame, so a test has to run a frame
    // before checking the outcome.
    void pointer(ks::InputEventType type, float x, float y) {
        ks::InputEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        engine->input().queue(e);
    }
    void wheel(float value) {
        ks::InputEvent e;
        e.type = ks::InputEventType::Wheel;
        e.value = value;
        engine->input().queue(e);
    }
    ks::Transform& camera() const { return engine->find("Camera")->transform(); }

    kstest::TempAssets assets;
    std::unique_ptr<ks::Engine> engine = kstest::makeEngine(assets);
};

TEST_F(OrbitTest, StartReadsTheAnglesAsTheEngineReportsThemSoAnUpwardTiltIsHeldAtTheTopLimit) {
    // An upward tilt of 10 degrees comes back as 350. That is within a full turn, so it is not
    // wrapped to -10, and the clamp holds it at 80.
    auto& orbit = make({-10, 30, 0}); // reported as 350
    orbit.isAuomated = false;
    frame();
    EXPECT_FLOAT_EQ(orbit.rotationYAxis, 30);
    EXPECT_FLOAT_EQ(orbit.rotationXAxis, 80);
    EXPECT_NEAR(camera().eulerAngles().x, 80, 1e-3f);
}

TEST_F(OrbitTest, TheCameraFollowsTheTargetAtItsDistanceAlongTheRotation) {
    auto& orbit = make({20, 90, 0});
    orbit.isAuomated = false;
    frame();
    engine->find("Target")->transform().setPosition({3, 0, 4});
    frame();
    // The camera sits at the target's position plus the rotated offset of 5 units backwards. One
    // frame after the target moves is enough, so the following has no lag of its own.
    const ks::Vector3 expected =
        ks::Quaternion::euler(20, 90, 0) * ks::Vector3{0, 0, -5} + ks::Vector3{3, 0, 4};
    EXPECT_LT((camera().position() - expected).magnitude(), 1e-4f);
}

TEST_F(OrbitTest, AutomaticTurningIsAddedOncePerFrameSoItsSettledRateDependsOnTheFrameRate) {
    for (double dt : {1.0 / 60, 1.0 / 30}) {
        // A new engine for each frame time keeps the momentum of the first run out of the second.
        engine = kstest::makeEngine(assets);
        auto& orbit = make();
        frame(dt);
        EXPECT_NEAR(orbit.rotationYAxis, 0.06f, 1e-6f) << "120 x 0.005 x 5 x 0.02 degrees in the first frame";
        for (int i = 0; i < 2000; ++i)
            frame(dt);
        // Settled where the damping takes off what each frame adds: v = (v + 0.06)(1 - 2 dt).
        const double k = 1 - 2 * dt;
        // The balance is v = 0.06k / (1 - k). At 60 frames a second k is 29/30 and v settles at
        // 1.74 degrees a frame; at 30 frames k is 14/15 and v is 0.84. The 2000 frames before this
        // are enough for the starting error to die away.
        EXPECT_NEAR(orbit.velocityX, 0.06 * k / (1 - k), 1e-3) << dt;
    }
}

TEST_F(OrbitTest, TheWheelZoomsWithinTheLimits) {
    auto& orbit = make();
    orbit.isAuomated = false;
    frame();
    wheel(10); // "Mouse ScrollWheel" 1, positive: closer
    frame();
    // One positive notch takes the distance from 5 down to its lower limit, where it is held. The
    // five negative notches below then push it to the upper limit of 15.
    EXPECT_FLOAT_EQ(orbit.distance, 0.5f);
    for (int i = 0; i < 5; ++i) {
        wheel(-10);
        frame();
    }
    EXPECT_FLOAT_EQ(orbit.distance, 15.0f);
}

TEST_F(OrbitTest, DraggingTurnsAndTiltsWithinTheLimitsAndStopsTheAutomaticTurning) {
    auto& orbit = make({10, 0, 0});
    ks::Vector2 at{10, 10};
    pointer(ks::InputEventType::PointerDown, at.x, at.y);
    frame();
    EXPECT_TRUE(orbit.dragging);
    // Taken after the press has been processed, so the difference measured below comes only from
    // the pointer's movement.
    const float turnedBefore = orbit.rotationYAxis;
    at.x += 10; // "Mouse X" 1
    pointer(ks::InputEventType::PointerMove, at.x, at.y);
    frame();
    // 120 x 1 x distance 5 x 0.02 on top of nothing: no automatic turning while dragged.
    EXPECT_NEAR(orbit.rotationYAxis - turnedBefore, 12, 1e-3f);
    EXPECT_FLOAT_EQ(orbit.rotationXAxis, 10);
    at.y -= 10; // "Mouse Y" -1: the tilt's gain does not grow with the distance
    pointer(ks::InputEventType::PointerMove, at.x, at.y);
    frame();
    // An axis value of -1 raises the tilt by 120 x 0.02 = 2.4 degrees, from 10 to 12.4. The
    // distance of 5 multiplies the turning only.
    EXPECT_NEAR(orbit.rotationXAxis, 10 + 120 * 0.02f, 1e-3f);
    // Axis values of 5 move the tilt by 12 degrees a frame, so 40 frames are far more than the 100
    // degrees between the limits. The range is checked in each frame because the clamp has to hold
    // on the way and not just at the end.
    for (float dy : {-50.0f, 50.0f}) { // "Mouse Y" -5, then 5
        for (int i = 0; i < 40; ++i) {
            at.y += dy;
            pointer(ks::InputEventType::PointerMove, at.x, at.y);
            frame();
            EXPECT_GE(orbit.rotationXAxis, -20);
            EXPECT_LE(orbit.rotationXAxis, 80);
        }
        EXPECT_FLOAT_EQ(orbit.rotationXAxis, dy < 0 ? 80 : -20) << "held at the limit";
    }
}

TEST_F(OrbitTest, APressOrReleaseWhileAUiElementIsSelectedDoesNotChangeTheDrag) {
    auto& orbit = make();
    ks::SceneObject& canvas = engine->createObject("Canvas");
    canvas.addComponent<ks::Canvas>();
    ks::SceneObject& button = engine->createObject("Button", &canvas.transform());
    button.addComponent<ks::UiImage>();
    button.addComponent<ks::Button>();
    auto* ui = engine->subsystem<ks::UiSystem>();
    ASSERT_NE(ui, nullptr);
    const ks::Vector2 centre{640, 360}; // the button's centre on the 1280 x 720 screen

    pointer(ks::InputEventType::PointerDown, centre.x, centre.y); // a tap on the button
    frame();
    // The press selects the button within the same frame, and the orbit camera already sees that
    // selection, so no drag starts.
    EXPECT_EQ(ui->currentSelected(), &button);
    EXPECT_FALSE(orbit.dragging);
    pointer(ks::InputEventType::PointerUp, centre.x, centre.y);
    frame();

    pointer(ks::InputEventType::PointerDown, 10, 10); // a press on nothing clears the selection
    frame();
    EXPECT_EQ(ui->currentSelected(), nullptr);
    EXPECT_TRUE(orbit.dragging);
    // Selected by hand after the drag has begun, so that the release meets a selected element. The
    // release is then ignored and the drag goes on.
    ui->setSelected(&button);
    pointer(ks::InputEventType::PointerUp, 10, 10);
    frame();
    EXPECT_TRUE(orbit.dragging) << "released while a UI element is selected";
    // Momentum left from before would also turn the camera. With it cleared, a value of zero after
    // the frame shows that nothing was added.
    orbit.velocityX = 0;
    frame();
    EXPECT_EQ(orbit.velocityX, 0) << "no automatic turning while still dragging";
}

TEST_F(OrbitTest, AnObstacleOnTheMaskPullsTheCameraInFrontOfItAndTheDistanceStaysShortAfterwards) {
    struct Case {
        int layer, mask;
        bool pulls;
    };
    // The mask holds one bit per layer. Layer 9 matches bit 9; layer 0 does not, and an empty mask
    // matches nothing, so the wall is ignored in the last two cases.
    for (const Case& c : {Case{9, 1 << 9, true}, Case{0, 1 << 9, false}, Case{9, 0, false}}) {
        engine = kstest::makeEngine(assets);
        auto& orbit = make();
        orbit.isAuomated = false;
        orbit.Layermask = c.mask;
        ks::SceneObject& wall = engine->createObject("Wall");
        wall.setLayer(c.layer);
        wall.transform().setPosition({0, 1, -2.5f}); // its faces at z = -3 and -2
        wall.addComponent<ks::BoxCollider>();
        frame();
        if (!c.pulls) {
            for (int i = 0; i < 5; ++i)
                frame();
            EXPECT_FLOAT_EQ(orbit.distance, 5) << c.layer << " " << c.mask;
            continue;
        }
        EXPECT_NEAR(orbit.distance, 3, 1e-3f) << "5 less the 2 to the near face";
        for (int i = 0; i < 5; ++i)
            frame();
        // Each pull takes off the 2 units between the target and the wall's face at z = -2: 5
        // becomes 3, and 3 becomes 1. At z = -1 the wall is no longer between camera and target,
        // so further frames change nothing.
        EXPECT_NEAR(orbit.distance, 1, 1e-3f);
        EXPECT_GT(camera().position().z, -2) << "in front of the obstacle";
        // Removing the wall shows that the shortened distance was stored in the component: there
        // is no earlier distance to which the camera returns.
        engine->destroy(wall);
        for (int i = 0; i < 5; ++i)
            frame();
        EXPECT_NEAR(orbit.distance, 1, 1e-3f) << "until the wheel changes it";
    }
}

TEST_F(OrbitTest, AFrameTimeTimesSmoothTimeOfOneOrMoreStopsTheMomentum) {
    auto& orbit = make();
    frame();
    orbit.velocityX = 30;
    orbit.velocityY = -4;
    // The damping factor reaches 1 here, so the whole velocity goes in one frame. The exact zeros
    // show that a long frame does not overshoot and reverse the direction.
    frame(0.5); // 0.5 x 2 = 1
    EXPECT_EQ(orbit.velocityX, 0);
    EXPECT_EQ(orbit.velocityY, 0);
}

TEST_F(OrbitTest, DoesNothingWhileDisabledOrWithoutATargetAndFreezesABodysRotation) {
    auto& orbit = make({0, 0, 0});
    // A kinematic body is not moved by forces or gravity, so the position checks below see only
    // what the orbit camera does.
    camera().sceneObject().addComponent<ks::Rigidbody>().isKinematic = true;
    frame();
    EXPECT_TRUE(camera().sceneObject().getComponent<ks::Rigidbody>()->freezeRotation);
    orbit.setEnabled(false);
    orbit.velocityX = 5;
    const ks::Vector3 before = camera().position();
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(camera().position(), before);
    EXPECT_EQ(orbit.velocityX, 5) << "momentum waits while disabled";
    orbit.setEnabled(true);
    engine->destroy(*engine->find("Target")); // gone at the end of this frame
    // The target still exists during this frame, so the camera moves once more with the remaining
    // momentum. The values to compare are therefore taken after it, and the next frame is the
    // first without a target.
    frame();
    const ks::Vector3 after = camera().position();
    const float momentum = orbit.velocityX;
    frame();
    EXPECT_EQ(camera().position(), after);
    EXPECT_EQ(orbit.velocityX, momentum) << "neither applied nor damped without a target";
}

} // namespace

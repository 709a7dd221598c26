// Input as components see it: keys, pointer and touches change on exactly the frame their event comes
// in, and the named axes ramp as configured.
#include <gtest/gtest.h>

#include "support/test_engine.h"

namespace {

ks::InputEvent key(ks::InputEventType type, ks::Key k) {
    ks::InputEvent e;
    e.type = type;
    e.key = k;
    return e;
}

ks::InputEvent pointer(ks::InputEventType type, float x, float y, int button = 0) {
    ks::InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = button;
    return e;
}

ks::InputEvent touch(ks::InputEventType type, int id, float x, float y) {
    ks::InputEvent e;
    e.type = type;
    e.touchId = id;
    e.x = x;
    e.y = y;
    return e;
}

class InputFrames : public ::testing::Test {
protected:
    ks::Input& in() { return engine->input(); }
    void frame() { engine->frame(0.1); }
    kstest::TempAssets assets;
    std::unique_ptr<ks::Engine> engine = kstest::makeEngine(assets);
};

TEST_F(InputFrames, AKeyIsDownForOneFrameHeldUntilReleasedAndUpForOneFrame) {
    in().queue(key(ks::InputEventType::KeyDown, ks::Key::Space));
    frame();
    EXPECT_TRUE(in().getKeyDown(ks::Key::Space));
    EXPECT_TRUE(in().getKey(ks::Key::Space));
    EXPECT_TRUE(in().anyKeyDown());
    frame();
    EXPECT_FALSE(in().getKeyDown(ks::Key::Space));
    EXPECT_TRUE(in().getKey(ks::Key::Space));
    // A repeated down while held is not a new press.
    in().queue(key(ks::InputEventType::KeyDown, ks::Key::Space));
    frame();
    EXPECT_FALSE(in().getKeyDown(ks::Key::Space));
    in().queue(key(ks::InputEventType::KeyUp, ks::Key::Space));
    frame();
    EXPECT_TRUE(in().getKeyUp(ks::Key::Space));
    EXPECT_FALSE(in().getKey(ks::Key::Space));
    frame();
    EXPECT_FALSE(in().getKeyUp(ks::Key::Space));
    EXPECT_FALSE(in().anyKey());
    // Down and up within one frame: a press that is seen, and already over.
    in().queue(key(ks::InputEventType::KeyDown, ks::Key::R));
    in().queue(key(ks::InputEventType::KeyUp, ks::Key::R));
    frame();
    EXPECT_TRUE(in().getKeyDown(ks::Key::R));
    EXPECT_TRUE(in().getKeyUp(ks::Key::R));
    EXPECT_FALSE(in().getKey(ks::Key::R));
}

TEST_F(InputFrames, PointerButtonsPositionAndDeltaChangeOnTheirFrames) {
    in().queue(pointer(ks::InputEventType::PointerMove, 100, 50));
    frame();
    in().queue(pointer(ks::InputEventType::PointerDown, 110, 60));
    frame();
    EXPECT_TRUE(in().getMouseButtonDown(0));
    EXPECT_TRUE(in().getMouseButton(0));
    EXPECT_TRUE(in().getKeyDown(ks::Key::Mouse0));
    EXPECT_EQ(in().pointerPosition(), (ks::Vector2{110, 60}));
    EXPECT_EQ(in().pointerDelta(), (ks::Vector2{10, 10}));
    frame();
    EXPECT_FALSE(in().getMouseButtonDown(0));
    EXPECT_TRUE(in().getMouseButton(0));
    EXPECT_EQ(in().pointerDelta(), (ks::Vector2{0, 0}));
    in().queue(pointer(ks::InputEventType::PointerUp, 120, 60));
    frame();
    EXPECT_TRUE(in().getMouseButtonUp(0));
    EXPECT_FALSE(in().getMouseButton(0));
    EXPECT_FALSE(in().getMouseButton(1));
    frame();
    EXPECT_FALSE(in().getMouseButtonUp(0));
    // Buttons outside 0..2 are never held.
    EXPECT_FALSE(in().getMouseButton(7));
}

TEST_F(InputFrames, TouchesBeginStayMoveAndEndOnTheirFrames) {
    in().queue(touch(ks::InputEventType::TouchDown, 4, 10, 10));
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touches()[0].id, 4);
    EXPECT_EQ(in().touches()[0].phase, ks::TouchPhase::Began);
    frame();
    EXPECT_EQ(in().touches()[0].phase, ks::TouchPhase::Stationary);
    in().queue(touch(ks::InputEventType::TouchMove, 4, 15, 30));
    frame();
    EXPECT_EQ(in().touches()[0].phase, ks::TouchPhase::Moved);
    EXPECT_EQ(in().touches()[0].deltaPosition, (ks::Vector2{5, 20}));
    in().queue(touch(ks::InputEventType::TouchUp, 4, 15, 30));
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touches()[0].phase, ks::TouchPhase::Ended);
    frame();
    EXPECT_EQ(in().touchCount(), 0);
}

TEST_F(InputFrames, KeyAxesRampWithTheirSensitivityGravityAndSnap) {
    struct Case {
        float sensitivity, gravity;
        bool snap;
        std::vector<float> expected; // frames of 0.1 s: hold D 3, then D up and A down 2, then A up 2
    };
    const Case cases[] = {
        {2, 5, true, {0.2f, 0.4f, 0.6f, -0.2f, -0.4f, 0.0f, 0.0f}},
        {2, 5, false, {0.2f, 0.4f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f}},
        {10, 1, true, {1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -0.9f, -0.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensitivity);
        engine.reset();
        engine = kstest::makeEngine(assets);
        ks::AxisConfig axis;
        axis.name = "Steer";
        axis.positive = {ks::Key::D};
        axis.negative = {ks::Key::A};
        axis.sensitivity = c.sensitivity;
        axis.gravity = c.gravity;
        axis.snap = c.snap;
        in().setAxes({axis});
        std::vector<float> got;
        for (int f = 0; f < 7; ++f) {
            if (f == 0) in().queue(key(ks::InputEventType::KeyDown, ks::Key::D));
            if (f == 3) {
                in().queue(key(ks::InputEventType::KeyUp, ks::Key::D));
                in().queue(key(ks::InputEventType::KeyDown, ks::Key::A));
            }
            if (f == 5) in().queue(key(ks::InputEventType::KeyUp, ks::Key::A));
            frame();
            got.push_back(in().getAxis("Steer"));
        }
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << "frame " << i;
        EXPECT_EQ(in().getAxisRaw("Steer"), 0.0f);
    }
}

} // namespace

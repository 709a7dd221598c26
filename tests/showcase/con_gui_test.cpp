// The effect browser through its on-screen controls (clicked and dragged as a pointer would), and the
// short-lived parts that remove themselves.
#include "showcase/con_gui.h"

#include <string>
#include <vector>

#include "engine/render/light.h"
#include "showcase/showcase_fixture.h"
#include "showcase/this_destroy.h"

namespace {

// A 1280 x 720 screen: "pre" (0, 0, 128, 72), the name (128, 0, 426, 72), "next" (554, 0, 128, 72),
// "+Distorsion" (50, 30, 300, 70), the camera toggle (746, 0, 213, 72), the distance slider
// (42, 180, 42, 360) and the light slider (93, 180, 42, 360); y from the top.
constexpr const char* kBrowser = R"([
    {"name": "Rig", "children": [{"name": "Camera", "position": [0, 2, -8]}]},
    {"name": "Sun", "components": [{"type": "Light", "fields": {"type": 0, "intensity": 0.9}}]},
    {"name": "Browser", "components": [{"type": "ConGUI", "fields": {"mainCamera": "Rig/Camera", "cameraTrs": "Rig",
        "lightObj": "Sun", "rotSpeed": 30,
        "effectObj": [{"template": "FxA"}, {"template": "FxB"}, {"template": "FxC"}],
        "effectObProj": [{"template": "FxBAlt"}, {"template": "FxOther"}]}}]}])";

class ConGuiTest : public kstest::ShowcaseFixture {
protected:
    void SetUp() override {
        // The templates are written before the scene loads, because its fields refer to them by
        // file name. Each object gets a one-letter name, which is how shown() tells effect copies
        // from the rest of the scene.
        assets.write("templates/FxA.json", R"({"name": "A", "position": [1, 0, 0]})");
        assets.write("templates/FxB.json", R"({"name": "B", "position": [2, 0, 0]})");
        assets.write("templates/FxC.json", R"({"name": "C", "position": [3, 0, 0]})");
        // This shares the name "B" with FxB, and that match makes it B's alternate; the Haze child
        // tells the two apart. FxOther's "Z" matches no effect in the main list.
        assets.write("templates/FxBAlt.json",
                     R"({"name": "B", "position": [2, 1, 0], "children": [{"name": "Haze"}]})");
        assets.write("templates/FxOther.json", R"({"name": "Z"})");
        loadRig(kBrowser);
        step();
    }
    ConGUI& browser() const { return component<ConGUI>("Browser"); }
    void pointer(ks::InputEventType type, float x, float yFromTop) {
        ks::InputEvent e;
        e.type = type;
        e.x = x;
        // Input events measure y from the bottom of the screen, while the layout above measures
        // from the top: 20 px from the top of a 720 px screen becomes 700.
        e.y = static_cast<float>(engine->input().screenHeight()) - yFromTop;
        engine->input().queue(e);
    }
    // Press and release go into separate frames, so the control sees the pointer held down in one
    // frame and let go in the next. Three frames pass in all, which matters to tests that measure
    // something moving.
    void click(float x, float yFromTop) {
        pointer(ks::InputEventType::PointerMove, x, yFromTop);
        pointer(ks::InputEventType::PointerDown, x, yFromTop);
        step();
        pointer(ks::InputEventType::PointerUp, x, yFromTop);
        step();
        step(); // the end of the frame removes the replaced copy
    }
    void pre() { click(60, 20); }
    void next() { click(600, 20); }
    // The names of the effect copies in the scene (templates themselves are not in it).
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        // Only root objects are looked at, so a child such as Haze is not counted. Rig, Sun and
        // Browser drop out by the length of their names, and a new root with a one-letter name
        // would be taken for an effect.
        for (const ks::SceneObject* o : engine->roots())
            if (o->name().size() == 1) out.push_back(o->name());
        return out;
    }
};

TEST_F(ConGuiTest, PreAndNextWrapAroundAndEachShowsOneCopyWhereTheTemplateStands) {
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(browser().haveProFlg);
    // Nothing is shown at the start although the index is already 0, so the first "next" goes to
    // index 1 and shows B, not A.
    next();
    EXPECT_EQ(shown(), std::vector<std::string>{"B"});
    EXPECT_EQ(browser().nowEffectObj->name(), "B");
    EXPECT_TRUE(ks::Vector3::approxEqual(browser().nowEffectObj->transform().position(), {2, 0, 0}));
    next();
    next();
    // Three presses took the index through 1 and 2 and back to 0; the "pre" below wraps the other
    // way, from 0 to 2.
    EXPECT_EQ(browser().arrayNo, 0);
    EXPECT_EQ(shown(), std::vector<std::string>{"A"});
    pre();
    EXPECT_EQ(browser().arrayNo, 2);
    EXPECT_EQ(shown(), std::vector<std::string>{"C"});
    click(400, 20); // the name button shows the current effect again, as a fresh copy
    EXPECT_EQ(shown(), std::vector<std::string>{"C"});
    EXPECT_EQ(problems(), 0u);
}

TEST_F(ConGuiTest, WithNoTemplatesTheBrowserWarnsOnceAndItsButtonsShowNothing) {
    std::string empty = kBrowser;
    const std::string list =
        R"("effectObj": [{"template": "FxA"}, {"template": "FxB"}, {"template": "FxC"}])";
    // The list must match the text in kBrowser character for character. Otherwise find returns
    // npos and replace throws std::out_of_range.
    empty.replace(empty.find(list), list.size(), R"("effectObj": [])");
    loadRig(empty);
    step();
    std::size_t warned = 0;
    // The comparison adds 1 for each matching log line, so a warning repeated every frame would
    // show up as a larger count.
    for (const auto& l : engine->log().lines())
        warned += l.text.find("no effect templates to browse") != std::string::npos;
    EXPECT_EQ(warned, 1u);
    // Two rounds over "next", "pre", the name button and the alternate's spot, so stepping through
    // an empty list is tried in both directions.
    for (int i = 0; i < 2; ++i) {
        next();
        pre();
        click(400, 20);
        click(200, 90);
    }
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(browser().haveProFlg);
    EXPECT_EQ(problems(), 1u);
}

TEST_F(ConGuiTest, TheAlternateButtonIsThereOnlyForAnEffectWithASameNamedAlternateAndReplacesTheCopy) {
    // The alternate button spans y 30 to 100 and overlaps the name button, which ends at 72. A
    // click at y 90 can reach only the alternate.
    click(200, 90); // no alternate for A: no button there
    EXPECT_TRUE(shown().empty());
    next();
    EXPECT_TRUE(browser().haveProFlg);
    // The reference turns false once its object is destroyed, which shows that the plain copy was
    // really removed and not just hidden.
    ks::Ref<ks::SceneObject> plain = browser().nowEffectObj;
    click(200, 90);
    EXPECT_FALSE(plain);
    EXPECT_EQ(shown(), std::vector<std::string>{"B"});
    EXPECT_NE(browser().nowEffectObj->transform().find("Haze"), nullptr);
    next();
    EXPECT_FALSE(browser().haveProFlg);
}

TEST_F(ConGuiTest, TheCameraToggleTurnsTheRigAndChangesItsCaption) {
    EXPECT_EQ(browser().cameraState[static_cast<std::size_t>(browser().cameraRotCon)], "Camera move");
    click(800, 30);
    EXPECT_EQ(browser().cameraRotCon, 1);
    EXPECT_EQ(browser().cameraState[1], "Camera stop");
    // Read after the click, whose own frames already turn the rig. From here 50 frames of 0.02 s
    // at 30 degrees a second give 30 degrees, starting near 0 and so far from the wrap at 360.
    const float before = at("Rig").eulerAngles().y;
    step(50); // one second
    EXPECT_NEAR(at("Rig").eulerAngles().y - before, 30, 0.1);
    click(800, 30);
    EXPECT_EQ(browser().cameraRotCon, 0);
    const float stopped = at("Rig").eulerAngles().y;
    step(10);
    EXPECT_EQ(at("Rig").eulerAngles().y, stopped);
}

TEST_F(ConGuiTest, TheDistanceSliderStepsTheCameraPerFrameOfChangeAndSnapsBackAtZero) {
    const ks::Vector3 start{0, 2, -8};
    // The thumb's centre at the top of the track is 186 px from the top; 348 px of travel hold 0..20.
    pointer(ks::InputEventType::PointerMove, 60, 186);
    pointer(ks::InputEventType::PointerDown, 60, 186);
    step();
    // One 10 px move per frame makes five separate changes, each worth about 0.57 on the slider
    // (10 / 348 x 20).
    for (int i = 1; i <= 5; ++i) {
        pointer(ks::InputEventType::PointerMove, 60, 186 + 10.0f * static_cast<float>(i));
        step();
    }
    // The slider is held still here. These frames must add no movement, since the camera steps on
    // a change of the value and not on the value itself.
    step(3);
    EXPECT_GT(browser().num, 0);
    // Five steps of (0, 0.05, -0.3) add up to (0, 0.25, -1.5), whatever distance the thumb covered
    // in each frame.
    EXPECT_TRUE(
        ks::Vector3::approxEqual(at("Rig/Camera").localPosition(), start + ks::Vector3{0, 0.25f, -1.5f}))
        << at("Rig/Camera").localPosition().z;

    // Back to the top: one step back, then the snap to where it started.
    pointer(ks::InputEventType::PointerMove, 60, 150);
    // The pointer is now above the track, which starts at 180, so the value is held at 0.
    step(3);
    pointer(ks::InputEventType::PointerUp, 60, 150);
    step();
    EXPECT_EQ(browser().num, 0);
    EXPECT_TRUE(ks::Vector3::approxEqual(at("Rig/Camera").localPosition(), start));

    // A jump across the whole track in one frame is still one step.
    pointer(ks::InputEventType::PointerMove, 60, 535);
    // The thumb's centre can go no lower than 186 + 348 = 534, so a press at 535 lands on the full
    // value of 20.
    pointer(ks::InputEventType::PointerDown, 60, 535);
    step(3);
    EXPECT_FLOAT_EQ(browser().num, 20);
    EXPECT_TRUE(
        ks::Vector3::approxEqual(at("Rig/Camera").localPosition(), start + ks::Vector3{0, 0.05f, -0.3f}));
}

TEST_F(ConGuiTest, TheLightSliderStartsAtTheLightsIntensityAndSetsIt) {
    EXPECT_FLOAT_EQ(browser().lightPower, 0.9f);
    pointer(ks::InputEventType::PointerMove, 110, 535);
    pointer(ks::InputEventType::PointerDown, 110, 535);
    step(2);
    // The press is at the bottom end of the track, so 1.5 is the top of the slider's range.
    EXPECT_FLOAT_EQ(component<ks::Light>("Sun").intensity, 1.5f);
}

TEST(ThisDestroy, RemovesItsObjectItsTimeAfterStartingAndAtZeroAtTheEndOfThatFrame) {
    kstest::TempAssets assets;
    assets.scene("Parts",
                 R"([{"name": "Spark", "components": [{"type": "ThisDestroy", "fields": {"time": 0}}]},
                              {"name": "Smoke", "components": [{"type": "ThisDestroy", "fields": {"time": 0.5}}]}])");
    auto engine = kstest::makeEngine(assets);
    ASSERT_EQ(kstest::load(*engine, "Parts"), "");
    ks::Ref<ks::SceneObject> spark(engine->find("Spark")), smoke(engine->find("Smoke"));
    engine->frame(0.02);
    EXPECT_FALSE(spark);
    ASSERT_TRUE(smoke);
    // The component switches itself off after its first frame, while the removal it asked for is
    // still pending.
    EXPECT_FALSE(smoke->getComponent<ThisDestroy>()->enabled());
    // With the frame above this makes 21 frames, 0.42 s, short of the 0.5 s set. Six more reach
    // 0.54 s, past it.
    kstest::frames(*engine, 20, 0.02); // 0.42 s
    EXPECT_TRUE(smoke);
    kstest::frames(*engine, 6, 0.02);
    EXPECT_FALSE(smoke);
}

} // namespace

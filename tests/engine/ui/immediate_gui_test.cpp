// The immediate-mode GUI for onGui hooks: rects from the top-left, press and release handling, drawing.
#include "engine/scene/component_type.h"
#include "engine/ui/immediate_gui.h"
#include "ui_fixture.h"

namespace kstest {
namespace {

namespace gui = ks::gui;

class GuiPanel : public ks::Component {
public:
    int clicks = 0;
    float value = 5;
    bool showExtra = false;
    void onGui() override {
        if (gui::button({10, 10, 100, 40}, "Go")) ++clicks;
        if (showExtra) gui::label({0, 60, 100, 20}, "extra");
        value = gui::verticalSlider({200, 100, 20, 212}, value, 0, 20);
    }
};
// Two buttons drawn over each other, the wide one second, as the effect browser's are.
class OverlappingButtons : public ks::Component {
public:
    int first = 0, second = 0;
    void onGui() override {
        if (gui::button({0, 0, 128, 72}, "first")) ++first;
        if (gui::button({50, 30, 300, 70}, "second")) ++second;
    }
};
} // namespace
} // namespace kstest

KS_COMPONENT_NAMED(kstest::GuiPanel, GuiPanel) {}
KS_COMPONENT_NAMED(kstest::OverlappingButtons, OverlappingButtons) {}

namespace kstest {
namespace {

class ImmediateGuiTest : public UiTest {};

// Top-left (x, y) on a 720-pixel-high screen.
ks::Vector2 fromTop(float x, float y) {
    return {x, 720 - y};
}

TEST_F(ImmediateGuiTest, AButtonReportsOneClickForAPressAndReleaseOnIt) {
    scene(R"([{"name": "Panel", "components": [{"type": "GuiPanel"}]}])");
    auto* p = object("Panel").getComponent<GuiPanel>();
    click(fromTop(60, 30));
    EXPECT_EQ(p->clicks, 1);
    engine->frame(1.0 / 60);
    EXPECT_EQ(p->clicks, 1);
    press(fromTop(60, 30)); // pressed on it, released off it
    release(fromTop(400, 400));
    press(fromTop(400, 400)); // pressed off it, released on it
    release(fromTop(60, 30));
    EXPECT_EQ(p->clicks, 1);
    click(fromTop(60, 30));
    EXPECT_EQ(p->clicks, 2);
}

TEST_F(ImmediateGuiTest, APressBelongsToTheFirstControlDrawnUnderItAndIsUsedUpThere) {
    scene(R"([{"name": "Panel", "components": [{"type": "OverlappingButtons"}]}])");
    auto* p = object("Panel").getComponent<OverlappingButtons>();
    click(fromTop(64, 36)); // under both
    EXPECT_EQ(p->first, 1);
    EXPECT_EQ(p->second, 0);
    click(fromTop(300, 80)); // under the second only
    EXPECT_EQ(p->first, 1);
    EXPECT_EQ(p->second, 1);
    // A press that began on the first and ends where only the second is clicks neither.
    press(fromTop(20, 20));
    release(fromTop(300, 80));
    EXPECT_EQ(p->first, 1);
    EXPECT_EQ(p->second, 1);
}

TEST_F(ImmediateGuiTest, AVerticalSliderMapsThePointerFromTopToBottomAndDraws) {
    scene(R"([{"name": "Panel", "components": [{"type": "GuiPanel"}]}])");
    auto* p = object("Panel").getComponent<GuiPanel>();
    // The 24-pixel thumb travels 188 pixels: its centre runs from y 112 to 300.
    press(fromTop(210, 106));
    EXPECT_NEAR(p->value, 0, 1e-4);
    moveTo(fromTop(210, 206));
    EXPECT_NEAR(p->value, 10, 1e-4);
    moveTo(fromTop(210, 900));
    EXPECT_NEAR(p->value, 20, 1e-4);
    release(fromTop(210, 900));
    moveTo(fromTop(210, 106)); // not held: the value stays
    EXPECT_NEAR(p->value, 20, 1e-4);

    auto list = ui().buildDrawList();
    ASSERT_GE(list.size(), 2u);
    const auto& face = std::get<ks::UiQuad>(list[0]); // the button, in pixels from the bottom-left
    EXPECT_EQ(face.x, 10);
    EXPECT_EQ(face.y, 720 - 50);
    EXPECT_EQ(face.w, 100);
    EXPECT_EQ(face.h, 40);
    EXPECT_EQ(std::get<ks::UiText>(list[1]).text, "Go");
}

} // namespace
} // namespace kstest

// The event system: which element a press reaches, clicks, hover, selection, drags.
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "ui_fixture.h"
#include "ui_scene_json.h"

namespace kstest {
namespace {

using ks::Vector2;

// On a 1280x720 screen one canvas unit is one pixel and the canvas centre is (640, 360).
//   Back  x 540..740   Front x 590..790 (later sibling, a label over all of it)   Top x 470..570 (canvas on
//   top)
// all y 310..410.
std::string overlapping(const std::string& frontMore = "") {
    std::string label =
        R"([{"name": "Label", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
        "anchorMax": [1, 1], "sizeDelta": [0, 0]}}, {"type": "Text", "fields": {"text": "Go"}}]}])";
    return std::string("[") + kTarget + "," +
           canvas("Over", button("Top", -120, 0, 100, 100, hitBinding(3)), R"({"sortingOrder": 1})") + "," +
           canvas("Canvas", button("Back", 0, 0, 200, 100, hitBinding(1)) + "," +
                                button("Front", 50, 0, 200, 100, hitBinding(2), frontMore, label)) +
           "]";
}

class UiEvents : public UiTest {};

TEST_F(UiEvents, AClickReachesOnlyTheTopmostButtonAndCallsItsHandlerWithItsArgument) {
    scene(overlapping());
    struct Case {
        Vector2 at;
        std::vector<std::string> expected;
    } cases[] = {
        {{555, 360}, {"hit 3"}},                   // Back under a canvas of higher sorting order
        {{580, 360}, {"hit 1"}},                   // Back alone
        {{620, 360}, {"hit 2"}},                   // Front over Back, through Front's label
        {{780, 400}, {"hit 2"}}, {{700, 300}, {}}, // below everything
    };
    for (const Case& c : cases) {
        log().clear();
        click(c.at);
        EXPECT_EQ(log(), c.expected) << c.at.x << "," << c.at.y;
    }
    // Pressed on one button and released on another: neither is clicked.
    log().clear();
    press({580, 360});
    release({780, 360});
    EXPECT_TRUE(log().empty());
}

TEST_F(UiEvents, ANonInteractableButtonIgnoresClicksAndStillCoversWhatIsBelow) {
    scene(overlapping(R"("interactable": false)"));
    click({620, 360});
    click({780, 360});
    EXPECT_TRUE(log().empty());
    object("Canvas/Front").getComponent<ks::Button>()->interactable = true;
    click({620, 360});
    EXPECT_EQ(log(), std::vector<std::string>{"hit 2"});
}

TEST_F(UiEvents, PressingAButtonSelectsItAndAPressOnAnythingElseClearsTheSelection) {
    std::string panel =
        R"({"name": "Panel", "components": [)" + rect(-400, 0, 100, 100) + R"(, {"type": "Image"}]})";
    scene("[" + std::string(kTarget) + "," +
          canvas("Canvas", button("Back", 0, 0, 200, 100, hitBinding(1)) + "," +
                               button("Off", 0, 200, 100, 100, hitBinding(2), R"("interactable": false)") +
                               "," + panel) +
          "]");
    ks::SceneObject& back = object("Canvas/Back");
    EXPECT_EQ(ui().currentSelected(), nullptr);
    press({600, 360});
    EXPECT_EQ(ui().currentSelected(), &back); // from the press, before the release
    release({600, 360});
    EXPECT_EQ(ui().currentSelected(), &back);
    click({100, 100}); // nothing there
    EXPECT_EQ(ui().currentSelected(), nullptr);

    struct Case {
        const char* what;
        Vector2 at;
    } clearing[] = {{"a non-interactable button", {640, 560}}, {"a plain image", {240, 360}}};
    for (const Case& c : clearing) {
        click({600, 360});
        ASSERT_EQ(ui().currentSelected(), &back);
        click(c.at);
        EXPECT_EQ(ui().currentSelected(), nullptr) << c.what;
    }
    ui().setSelected(&back);
    EXPECT_EQ(ui().currentSelected(), &back);
    EXPECT_TRUE(ui().isPointerOverUI()); // the pointer rests on the image
    moveTo({100, 100});
    EXPECT_FALSE(ui().isPointerOverUI());
}

TEST_F(UiEvents, PointerHooksReachEveryComponentOfTheElementInOrder) {
    scene("[" +
          canvas("Canvas", R"({"name": "Panel", "components": [)" + rect(0, 0, 200, 200) +
                               R"(, {"type": "Image"}, {"type": "UiProbe"}]})") +
          "]");
    moveTo({640, 360});
    press({650, 370});
    release({650, 370});
    moveTo({100, 100});
    EXPECT_EQ(log(), (std::vector<std::string>{"Panel enter", "Panel down", "Panel up", "Panel click",
                                               "Panel exit"}));

    // Pressed inside, released outside: no click.
    log().clear();
    press({640, 360});
    moveTo({100, 100});
    release({100, 100});
    EXPECT_EQ(log(), (std::vector<std::string>{"Panel enter", "Panel down", "Panel exit", "Panel up"}));
}

// A horizontal scroll view: viewport 400 wide at the canvas centre (x 440..840), content 1000 wide
// starting at the viewport's left edge, a button on the content at x 450..550.
std::string scrollView(const std::string& movement) {
    std::string content = R"({"name": "Content", "components": [{"type": "RectTransform", "fields": {
        "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [1000, 100]}}],
        "children": [)" + button("Item", -440, 0, 100, 100, hitBinding(7)) +
                          "]}";
    return std::string("[") + kTarget + "," +
           canvas("Canvas",
                  R"({"name": "Scroll", "components": [)" + rect(0, 0, 400, 100) +
                      R"(, {"type": "Image"}, {"type": "RectMask"}, {"type": "ScrollRect", "fields": {
        "content": "Canvas/Scroll/Content", "vertical": false, "inertia": false, "movementType": )" +
                      movement + R"(}}], "children": [)" + content + "]}") +
           "]";
}

TEST_F(UiEvents, DraggingAScrollViewMovesItsContentAndCancelsTheClickOnWhatWasPressed) {
    scene(scrollView("1"));
    auto* content = object("Canvas/Scroll/Content").getComponent<ks::RectTransform>();
    click({500, 360});
    EXPECT_EQ(log(), std::vector<std::string>{"hit 7"});
    log().clear();

    press({500, 360});
    moveTo({505, 360}); // within the drag threshold: still a click
    release({505, 360});
    EXPECT_EQ(log(), std::vector<std::string>{"hit 7"});
    log().clear();

    press({700, 360});
    moveTo({600, 360});
    moveTo({500, 360});
    release({500, 360});
    EXPECT_TRUE(log().empty());
    EXPECT_NEAR(content->anchoredPosition.x, -200, 1e-3);
    EXPECT_EQ(content->anchoredPosition.y, 0); // not a vertical scroller

    // Where the button sticks out of the viewport it cannot be pressed: the mask clips it.
    content->anchoredPosition = {-100, 0};
    click({400, 360});
    EXPECT_TRUE(log().empty());
    click({445, 360});
    EXPECT_EQ(log(), std::vector<std::string>{"hit 7"});
    log().clear();
    content->anchoredPosition = {-100, 0};
    click({400, 360});
    EXPECT_TRUE(log().empty());
}

TEST_F(UiEvents, SlidersFollowThePointerAndTogglesFlipPassingTheirValueToTheirBindings) {
    std::string slider =
        R"({"name": "Slider", "components": [)" + rect(0, 0, 400, 40) + R"(, {"type": "Image"},
        {"type": "Slider", "fields": {"maxValue": 10, "wholeNumbers": true,
         "onValueChanged": [{"target": "Target", "handler": "UiProbe.amount"}]}}]})";
    std::string toggle =
        R"({"name": "Toggle", "components": [)" + rect(0, 200, 50, 50) + R"(, {"type": "Image"},
        {"type": "Toggle", "fields": {"graphic": "Canvas/Toggle/Check",
         "onValueChanged": [{"target": "Target", "handler": "UiProbe.flag"}, {"target": "Target", "handler": "UiProbe.hit", "arg": 4}]}}],
        "children": [{"name": "Check", "components": [)" +
        rect(0, 0, 20, 20) + R"(, {"type": "Image", "fields": {"raycastTarget": false}}]}]})";
    scene("[" + std::string(kTarget) + "," + canvas("Canvas", slider + "," + toggle) + "]");
    auto* s = object("Canvas/Slider").getComponent<ks::Slider>();
    press({440 + 400 * 0.26f, 360}); // 2.6 rounds to 3
    EXPECT_EQ(s->value, 3);
    moveTo({440 + 400 * 0.9f, 360});
    release({440 + 400 * 0.9f, 360});
    EXPECT_EQ(s->value, 9);
    moveTo({2000, 360}); // off the screen: nothing held, nothing changes
    EXPECT_EQ(log(), (std::vector<std::string>{"amount 3.000000", "amount 9.000000"}));
    s->value = 42; // written directly: held within the range at the next layout
    ui().forceLayout();
    EXPECT_EQ(s->value, 10);

    log().clear();
    auto* check = object("Canvas/Toggle/Check").getComponent<ks::UiImage>();
    EXPECT_TRUE(check->enabled());
    click({640, 560});
    EXPECT_FALSE(object("Canvas/Toggle").getComponent<ks::Toggle>()->isOn);
    EXPECT_FALSE(check->enabled());
    click({640, 560});
    EXPECT_EQ(log(), (std::vector<std::string>{"flag off", "hit 4", "flag on", "hit 4"}));
    EXPECT_TRUE(check->enabled());
}

TEST_F(UiEvents, ButtonTintsFollowThePointerAndTheInteractableFlag) {
    scene("[" + std::string(kTarget) + "," + canvas("Canvas", button("B", 0, 0, 200, 100, hitBinding(1))) +
          "]");
    auto* b = object("Canvas/B").getComponent<ks::Button>();
    EXPECT_EQ(b->currentTint(), b->normalColor);
    moveTo({640, 360});
    EXPECT_EQ(b->currentTint(), b->highlightedColor);
    press({640, 360});
    EXPECT_EQ(b->currentTint(), b->pressedColor);
    auto quads = ui().buildDrawList();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(std::get<ks::UiQuad>(quads[0]).color, b->pressedColor);
    release({640, 360});
    b->interactable = false;
    EXPECT_EQ(b->currentTint(), b->disabledColor);
}

} // namespace
} // namespace kstest

// Layout: canvas scaling, anchors, world positions for conversions, layout groups, scroll bounds,
// fill amounts and what is drawn.
#include <algorithm>
#include <cmath>

#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_image.h"
#include "ui_fixture.h"
#include "ui_scene_json.h"

namespace kstest {
namespace {

using ks::Vector2;
using ks::Vector3;

class UiLayout : public UiTest {};

TEST_F(UiLayout, AButtonAnchoredBottomRightStaysInTheBottomRightOnAnyScreen) {
    // 20 canvas units in from the right and bottom edges, 160 x 80.
    const std::string corner =
        R"({"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0],
        "pivot": [1, 0], "anchoredPosition": [-20, 20], "sizeDelta": [160, 80]}})";
    const std::string objects =
        "[" + std::string(kTarget) + "," +
        canvas("Canvas", R"({"name": "Corner", "components": [)" + corner +
                             R"(, {"type": "Image"}, {"type": "Button", "fields": {"onClick": )" +
                             hitBinding(1) + "}}]}") +
        "]";
    struct Size {
        int w, h;
    } sizes[] = {{1280, 720}, {800, 600}, {1920, 1080}, {720, 1280}};
    for (Size sz : sizes) {
        log().clear();
        scene(objects, sz.w, sz.h);
        // Matching width and height equally scales by the geometric mean of the two ratios, but never to
        // a canvas narrower than 4:3 (960 units at the 720 of the reference): upright, it fits the width.
        const float s = std::min(std::sqrt(sz.w / 1280.0f * sz.h / 720.0f), sz.w / 960.0f);
        ks::Rect r = object("Canvas/Corner").getComponent<ks::RectTransform>()->screenRect();
        EXPECT_NEAR(r.xMax(), sz.w - 20 * s, 1e-2) << sz.w << "x" << sz.h;
        EXPECT_NEAR(r.y, 20 * s, 1e-2);
        EXPECT_NEAR(r.w, 160 * s, 1e-2);
        EXPECT_NEAR(r.h, 80 * s, 1e-2);
        click({sz.w - 25 * s, 25 * s});
        EXPECT_EQ(log(), std::vector<std::string>{"hit 1"}) << sz.w << "x" << sz.h;
    }
}

TEST_F(UiLayout, WorldPositionsConvertIntoAnotherTransformsSpaceAsByHand) {
    // The canvas stands at (10, 20, 0); Scroll's pivot is 100 right and 50 below the canvas centre, its
    // rect 600 x 200. The viewport stretches over it with its pivot top-left; the content is pinned to
    // the viewport's top-left, 30 to the left; item k of the content sits at (75 + 150k, -100) from
    // the content's top-left.
    std::string items;
    for (int k = 0; k < 8; ++k)
        items +=
            std::string(k ? "," : "") + R"({"name": "Item)" + std::to_string(k) +
            R"(", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1],
            "anchoredPosition": [)" +
            std::to_string(75 + 150 * k) + R"(, -100], "sizeDelta": [140, 180]}}]})";
    std::string content =
        R"({"name": "Content", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 1],
        "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [-30, 0], "sizeDelta": [1500, 200]}}],
        "children": [)" +
        items + "]}";
    std::string viewport =
        R"({"name": "Viewport", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
        "anchorMax": [1, 1], "pivot": [0, 1], "sizeDelta": [0, 0]}}], "children": [)" +
        content + "]}";
    std::string scroll = R"({"name": "Scroll", "components": [)" + rect(100, -50, 600, 200) +
                         R"(], "children": [)" + viewport + "]}";
    std::string c = canvas("Canvas", scroll);
    c.insert(1, R"("position": [10, 20, 0], )");
    scene("[" + c + "]");

    ks::Transform& scrollT = object("Canvas/Scroll").transform();
    auto* contentRt = object("Canvas/Scroll/Viewport/Content").getComponent<ks::RectTransform>();
    auto* item6 = object("Canvas/Scroll/Viewport/Content/Item6").getComponent<ks::RectTransform>();
    Vector3 a = scrollT.inverseTransformPoint(contentRt->worldPosition());
    Vector3 b = scrollT.inverseTransformPoint(item6->worldPosition());
    EXPECT_NEAR(a.x, -330, 1e-3); // the viewport's top-left (-300, 100), 30 further left
    EXPECT_NEAR(a.y, 100, 1e-3);
    EXPECT_NEAR(b.x, -330 + 75 + 900, 1e-3);
    EXPECT_NEAR(b.y, 0, 1e-3);
    // The object's own Transform reads the same world position, and it is in the canvas's frame.
    // The canvas's origin is its centre.
    EXPECT_NEAR(item6->transform().position().x, 10 + 100 - 330 + 975, 1e-3);
    EXPECT_NEAR(item6->transform().position().y, 20 - 50, 1e-3);

    // Setting the content's anchored position to A - B brings item 6 to the viewport's anchor point.
    contentRt->anchoredPosition = {a.x - b.x, 0};
    ui().forceLayout();
    Vector3 moved = scrollT.inverseTransformPoint(item6->transform().position());
    EXPECT_NEAR(moved.x, -300, 1e-3);
}

TEST_F(UiLayout, AHorizontalLayoutGroupLinesItsActiveChildrenUp) {
    auto child = [](const char* name, float w, bool active = true) {
        return std::string(R"({"name": ")") + name + R"(", "active": )" + (active ? "true" : "false") +
               R"(, "components": [)" + rect(0, 0, w, 50) + "]}";
    };
    std::string row =
        R"({"name": "Row", "components": [)" + rect(0, 0, 600, 100) +
        R"(, {"type": "HorizontalLayoutGroup", "fields": {"spacing": 10, "padding": {"left": 5, "top": 8},
                         "childAlignment": 0, "childForceExpand": false}}], "children": [)" +
        child("A", 100) + "," + child("Hidden", 70, false) + "," + child("B", 150) + "]}";
    scene("[" + canvas("Canvas", row) + "]");
    auto left = [&](const char* path) {
        auto* r = object(path).getComponent<ks::RectTransform>();
        return r->screenRect();
    };
    // The row spans x 340..940, y 310..410 on the screen.
    EXPECT_NEAR(left("Canvas/Row/A").x, 345, 1e-3);
    EXPECT_NEAR(left("Canvas/Row/B").x, 345 + 100 + 10, 1e-3);
    EXPECT_NEAR(left("Canvas/Row/A").yMax(), 410 - 8, 1e-3);
    EXPECT_NEAR(left("Canvas/Row/B").w, 150, 1e-3);
}

TEST_F(UiLayout, ClampedScrollViewsNeverShowPastTheContentsEdges) {
    std::string content = R"({"name": "Content", "components": [{"type": "RectTransform", "fields": {
        "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [1000, 100]}}, {"type": "Image"}]})";
    scene(
        "[" +
        canvas(
            "Canvas",
            R"({"name": "Scroll", "components": [)" + rect(0, 0, 400, 100) +
                R"(, {"type": "Image"}, {"type": "ScrollRect", "fields": {"content": "Canvas/Scroll/Content",
          "vertical": false, "movementType": 2}}], "children": [)" +
                content + "]}") +
        "]");
    auto* sr = object("Canvas/Scroll").getComponent<ks::ScrollRect>();
    auto* c = object("Canvas/Scroll/Content").getComponent<ks::RectTransform>();
    // Dragged right from the start: the content's left edge stays on the viewport's.
    press({500, 360});
    moveTo({700, 360});
    moveTo({800, 360});
    EXPECT_NEAR(c->anchoredPosition.x, 0, 1e-3);
    release({800, 360});
    // Dragged far left: it stops where its right edge meets the viewport's.
    press({800, 360});
    for (float x = 700; x >= -500; x -= 100)
        moveTo({x, 360});
    release({-500, 360});
    for (int i = 0; i < 60; ++i)
        engine->frame(1.0 / 60); // inertia runs out against the edge
    EXPECT_NEAR(c->anchoredPosition.x, -600, 1e-3);
    EXPECT_NEAR(sr->normalizedPosition().x, 1, 1e-4);
    sr->setNormalizedPosition({5, 0});
    EXPECT_NEAR(c->anchoredPosition.x, -600, 1e-3);
    sr->setNormalizedPosition({0.5f, 0});
    EXPECT_NEAR(c->anchoredPosition.x, -300, 1e-3);
    // Placed out of bounds by code, the next frame clamps it.
    c->anchoredPosition = {250, 0};
    engine->frame(1.0 / 60);
    EXPECT_NEAR(c->anchoredPosition.x, 0, 1e-3);
}

TEST_F(UiLayout, ElasticScrollViewsGiveLessThanTheDragPastAnEdgeAndSpringBack) {
    std::string content = R"({"name": "Content", "components": [{"type": "RectTransform", "fields": {
        "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [1000, 100]}}, {"type": "Image"}]})";
    scene(
        "[" +
        canvas(
            "Canvas",
            R"({"name": "Scroll", "components": [)" + rect(0, 0, 400, 100) +
                R"(, {"type": "Image"}, {"type": "ScrollRect", "fields": {"content": "Canvas/Scroll/Content",
          "vertical": false}}], "children": [)" +
                content + "]}") +
        "]");
    auto* c = object("Canvas/Scroll/Content").getComponent<ks::RectTransform>();
    press({500, 360});
    moveTo({600, 360});
    moveTo({700, 360});
    EXPECT_GT(c->anchoredPosition.x, 0);
    EXPECT_LT(c->anchoredPosition.x, 200);
    release({700, 360});
    for (int i = 0; i < 120; ++i)
        engine->frame(1.0 / 60);
    EXPECT_NEAR(c->anchoredPosition.x, 0, 1);
}

TEST_F(UiLayout, FillAmountsStayWithinZeroAndOneAndCutTheDrawnQuad) {
    scene("[" +
          canvas("Canvas", R"({"name": "Bar", "components": [)" + rect(0, 0, 200, 50) +
                               R"(, {"type": "Image", "fields": {"fillAmount": 3, "fillMethod": 1}}]})") +
          "]");
    auto* img = object("Canvas/Bar").getComponent<ks::UiImage>();
    EXPECT_EQ(img->fillAmount, 1.0f); // from the scene
    struct Case {
        float set, kept;
        ks::UiImage::FillMethod method;
        int origin;
        ks::UiQuad quad; // x, y, w, h, colour, texture, u0, v0, u1, v1
    } cases[] = {
        {0.25f, 0.25f, ks::UiImage::FillMethod::Horizontal, 0, {540, 335, 50, 50, {}, 0, 0, 0, 0.25f, 1}},
        {0.25f, 0.25f, ks::UiImage::FillMethod::Horizontal, 1, {690, 335, 50, 50, {}, 0, 0.75f, 0, 1, 1}},
        {1.5f, 1.0f, ks::UiImage::FillMethod::Vertical, 0, {540, 335, 200, 50, {}, 0, 0, 0, 1, 1}},
        {0.4f, 0.4f, ks::UiImage::FillMethod::Vertical, 1, {540, 365, 200, 20, {}, 0, 0, 0.6f, 1, 1}},
        {-2.0f, 0.0f, ks::UiImage::FillMethod::Horizontal, 0, {}},
        {0.1f, 0.1f, ks::UiImage::FillMethod::None, 0, {540, 335, 200, 50, {}, 0, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        img->fillAmount = c.set;
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        EXPECT_EQ(static_cast<float>(img->fillAmount), c.kept);
        auto list = ui().buildDrawList();
        if (c.kept == 0) {
            EXPECT_TRUE(list.empty());
            continue;
        }
        ASSERT_EQ(list.size(), 1u);
        const auto& q = std::get<ks::UiQuad>(list[0]);
        EXPECT_NEAR(q.x, c.quad.x, 1e-3) << c.set;
        EXPECT_NEAR(q.y, c.quad.y, 1e-3) << c.set;
        EXPECT_NEAR(q.w, c.quad.w, 1e-3) << c.set;
        EXPECT_NEAR(q.h, c.quad.h, 1e-3) << c.set;
        EXPECT_NEAR(q.u0, c.quad.u0, 1e-5);
        EXPECT_NEAR(q.u1, c.quad.u1, 1e-5);
        EXPECT_NEAR(q.v0, c.quad.v0, 1e-5);
        EXPECT_NEAR(q.v1, c.quad.v1, 1e-5);
    }
    img->fillAmount -= 5;
    EXPECT_EQ(static_cast<float>(img->fillAmount), 0.0f);
}

// A turned image is drawn at its own size about its centre and turned once, by the quad's rotation: a
// bar turned a quarter stands upright, and a square turned 45 degrees does not grow.
TEST_F(UiLayout, TurnedImagesKeepTheirSizeAndTurnOnce) {
    scene("[" +
          canvas("Canvas",
                 R"({"name": "Bar", "rotation": [0, 0, 90], "components": [)" + rect(100, 0, 200, 20) +
                     R"(, {"type": "Image"}]}, {"name": "Square", "rotation": [0, 0, 45], "components": [)" +
                     rect(-100, 0, 40, 40) + R"(, {"type": "Image"}]})") +
          "]");
    auto list = ui().buildDrawList();
    ASSERT_EQ(list.size(), 2u);
    const auto& bar = std::get<ks::UiQuad>(list[0]);
    EXPECT_NEAR(bar.w, 200, 1e-2);
    EXPECT_NEAR(bar.h, 20, 1e-2);
    EXPECT_NEAR(bar.x + bar.w / 2, 640 + 100, 1e-2);
    EXPECT_NEAR(bar.y + bar.h / 2, 360, 1e-2);
    EXPECT_NEAR(std::fabs(bar.rotation), 90, 1e-2);
    const auto& square = std::get<ks::UiQuad>(list[1]);
    EXPECT_NEAR(square.w, 40, 1e-2);
    EXPECT_NEAR(square.h, 40, 1e-2);
    EXPECT_NEAR(square.x + square.w / 2, 640 - 100, 1e-2);
    EXPECT_NEAR(std::fabs(square.rotation), 45, 1e-2);
}

TEST_F(UiLayout, TextIsDrawnInItsRectAtTheCanvasScaleAndMasksCutImages) {
    std::string inner =
        R"({"name": "Wide", "components": [)" + rect(100, 0, 200, 40) + R"(, {"type": "Image"}]})";
    std::string label =
        R"({"name": "Label", "components": [)" + rect(0, 100, 300, 40) +
        R"(, {"type": "Text", "fields": {"text": "Level:3", "fontSize": 20, "alignment": 4, "bold": true}}]})";
    scene("[" +
              canvas("Canvas", R"({"name": "Mask", "components": [)" + rect(0, 0, 200, 100) +
                                   R"(, {"type": "RectMask"}], "children": [)" + inner + "]}," + label) +
              "]",
          2560, 1440);
    auto list = ui().buildDrawList();
    ASSERT_EQ(list.size(), 2u);
    // Everything doubles on a screen twice the reference size.
    const auto& q = std::get<ks::UiQuad>(list[0]);
    EXPECT_NEAR(q.x, 1280, 1e-3); // the image's left half is inside the mask (x 1080..1480)
    EXPECT_NEAR(q.w, 200, 1e-3);
    EXPECT_NEAR(q.u0, 0, 1e-5);
    EXPECT_NEAR(q.u1, 0.5f, 1e-5);
    const auto& t = std::get<ks::UiText>(list[1]);
    EXPECT_EQ(t.text, "Level:3");
    EXPECT_NEAR(t.size, 40, 1e-4);
    EXPECT_EQ(t.alignH, 1);
    EXPECT_EQ(t.alignV, 1);
    EXPECT_TRUE(t.bold);
    EXPECT_NEAR(t.x, 1280 - 300, 1e-3);
    EXPECT_NEAR(t.y, 720 + 200 - 40, 1e-3);
}

} // namespace
} // namespace kstest

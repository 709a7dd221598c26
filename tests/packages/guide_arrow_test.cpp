#include "packages/minimap/guide_arrow.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "package_fixture.h"
#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"

namespace {

using minimap::GuideArrow;

// The main camera at head height looking along +z over a 1280x720 screen (canvas units are pixels).
const char* const kArrowScene = R"([
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1, 0], "components": [{"type": "Camera"}]},
    {"name": "Bay", "tag": "finish", "position": [0, 1, 20]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Guide", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
         {"type": "GuideArrow", "fields": {"arrow": "Canvas/Guide/Arrow", "edgeMargin": 70}}],
       "children": [
         {"name": "Arrow", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [64, 64]}}, {"type": "Image", "fields": {"sprite": "arrow"}}]}]}]}])";

struct BayCase {
    const char* name;
    ks::Vector3 bay;
    bool shown;
    ks::Vector2 direction; // roughly, when shown
};

// gtest finds this through the argument's namespace and prints the case name in failures instead
// of raw bytes.
void PrintTo(const BayCase& c, std::ostream* os) {
    *os << c.name;
}

class GuideArrowTest : public kstest::PackageTest {
protected:
    GuideArrow& guide() { return component<GuideArrow>("Canvas/Guide"); }
};

class BayPlaces : public GuideArrowTest, public ::testing::WithParamInterface<BayCase> {};

TEST_P(BayPlaces, ShowsOnlyWhileTheBayIsOffScreenAndPointsTheWay) {
    const BayCase& c = GetParam();
    scene(kArrowScene);
    object("Bay").transform().setPosition(c.bay);
    step();
    ks::SceneObject& arrow = object("Canvas/Guide/Arrow");
    EXPECT_EQ(arrow.activeSelf(), c.shown);
    EXPECT_EQ(guide().pointing(), c.shown);
    // Hidden cases leave the direction at zero, so nothing below applies to them.
    if (!c.shown) return;
    ks::Vector2 d = guide().direction();
    // For unit vectors the dot product is the cosine of the angle between them, and 0.95 allows
    // about 18 degrees.
    EXPECT_GT(d.x * c.direction.x + d.y * c.direction.y, 0.95f) << d.x << ", " << d.y;
    // The picture points up when unrotated, so turning the up vector by its rotation gives the way
    // it points on screen.
    ks::Vector3 pointing = arrow.transform().localRotation() * ks::Vector3::up();
    EXPECT_NEAR(pointing.x, d.x, 1e-4f);
    EXPECT_NEAR(pointing.y, d.y, 1e-4f);
    // On the rim, the margin in from the screen's edge.
    ks::Vector2 at = arrow.getComponent<ks::RectTransform>()->anchoredPosition;
    // The canvas reaches 640 by 360 from its centre, less the margin 570 by 290. The larger
    // fraction is 1 on any side of that rectangle: (570, 100) gives max(1, 0.34) = 1.
    float rim = std::max(std::fabs(at.x) / (640 - 70), std::fabs(at.y) / (360 - 70));
    EXPECT_NEAR(rim, 1, 1e-3f);
}

// A bay straight behind favours neither side, so the arrow is expected to point down; one behind
// and to the right still points right.
INSTANTIATE_TEST_SUITE_P(Places, BayPlaces,
                         ::testing::Values(BayCase{"Ahead", {0, 1, 20}, false, {}},
                                           BayCase{"AheadNearTheEdge", {9, 1, 20}, false, {}},
                                           BayCase{"FarRight", {60, 1, 20}, true, {1, 0}},
                                           BayCase{"FarLeft", {-60, 1, 20}, true, {-1, 0}},
                                           BayCase{"Above", {0, 40, 20}, true, {0, 1}},
                                           BayCase{"StraightBehind", {0, 1, -20}, true, {0, -1}},
                                           BayCase{"BehindOnTheRight", {30, 1, -5}, true, {1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuideArrowTest, FollowsTheBayOnAndOffTheScreenAndHidesWithoutOne) {
    scene(kArrowScene);
    step();
    EXPECT_FALSE(guide().pointing());
    // A yaw of 120 degrees turns the view to the right, which leaves the bay 120 degrees round to
    // the left.
    object("Main Camera").transform().setRotation(ks::Quaternion::euler(0, 120, 0)); // the player looks away
    step();
    EXPECT_TRUE(guide().pointing());
    EXPECT_LT(guide().direction().x, 0) << "the bay is back round to the left";
    object("Main Camera").transform().setRotation(ks::Quaternion::identity());
    step();
    EXPECT_FALSE(guide().pointing());
    // The same turn showed the arrow before, so only the inactive bay can explain why it is hidden
    // now.
    object("Main Camera").transform().setRotation(ks::Quaternion::euler(0, 120, 0));
    object("Bay").setActive(false);
    step();
    EXPECT_FALSE(guide().pointing());
    EXPECT_FALSE(object("Canvas/Guide/Arrow").activeSelf());
}

} // namespace

// The minimap's obstacles: every object with the tag drawn at its footprint, never below the readable
// size, turned as it stands, and only while it is live and near enough to be on the map.
#include "packages/minimap/minimap_obstacles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/ui/rect_transform.h"
#include "package_fixture.h"

namespace {

using minimap::MinimapObstacles;

// A 200-unit map showing 20 m either way from the car at the origin, facing +z (north up).
const char* const kScene = R"([
    {"name": "Car"},
    {"name": "Cone", "tag": "probe", "position": [5, 0, 10], "scale": [0.4, 0.8, 0.4],
     "components": [{"type": "BoxCollider"}]},
    {"name": "Wall", "tag": "probe", "position": [-10, 0, 0], "rotation": [0, 90, 0], "scale": [8, 1, 0.5],
     "components": [{"type": "BoxCollider"}]},
    {"name": "FarAway", "tag": "probe", "position": [300, 0, 0], "components": [{"type": "BoxCollider"}]},
    {"name": "Tree", "tag": "Untagged", "position": [1, 0, 1], "components": [{"type": "BoxCollider"}]},
    {"name": "Scenery", "children": [{"name": "Lot", "children": [
      {"name": "ParkedCar", "tag": "probe", "position": [-4, 0, 4], "components": [{"type": "BoxCollider"}]}]}]},
    {"name": "MapCamera", "components": [{"type": "Camera"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Map", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}},
        {"type": "Minimap", "fields": {"target": "Car", "mapCamera": "MapCamera", "viewRadius": 20}}],
       "children": [{"name": "Obstacles", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "MinimapObstacles", "fields": {"minSize": 8, "skipUnder": ["Scenery"]}}]}]}]}])";

class MinimapObstaclesTest : public kstest::PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        scene(kScene);
        step(2);
    }
    MinimapObstacles& layer() { return component<MinimapObstacles>("Canvas/Map/Obstacles"); }
    ks::RectTransform& shape(int i) {
        return component<ks::RectTransform>("Canvas/Map/Obstacles/Obstacle[" + std::to_string(i) + "]");
    }
    static bool near(ks::Vector2 a, ks::Vector2 b) {
        return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
    }
};

TEST_F(MinimapObstaclesTest, DrawsEachNearObstacleAtItsFootprintButNeverBelowTheReadableSize) {
    // The cone and the wall; not the far one, the untagged tree nor the scenery's parked car.
    ASSERT_EQ(layer().shapeCount(), 2);
    // Five units a metre: the cone 5 m right and 10 m ahead, 0.4 m across, is drawn 8 units.
    EXPECT_TRUE(near(shape(0).anchoredPosition, {25, 50}));
    EXPECT_TRUE(near(shape(0).sizeDelta, {8, 8}));
    // The wall, 8 m long along its own x, stands turned a quarter: it is drawn 40 x 8, turned with it.
    EXPECT_TRUE(near(shape(1).anchoredPosition, {-50, 0}));
    EXPECT_TRUE(near(shape(1).sizeDelta, {40, 8}));
    const float turn = object("Canvas/Map/Obstacles/Obstacle[1]").transform().localEulerAngles().z;
    EXPECT_NEAR(std::fmod(turn + 360.0f, 180.0f), 90, 1e-2);
    EXPECT_EQ(problems(), "");
}

TEST_F(MinimapObstaclesTest, AnObstacleGoneOrDisabledLeavesTheMap) {
    object("Cone").setActive(false);
    step();
    EXPECT_EQ(layer().shapeCount(), 1);
    engine->destroy(object("Wall"));
    step(2);
    EXPECT_EQ(layer().shapeCount(), 0);
    EXPECT_FALSE(object("Canvas/Map/Obstacles/Obstacle[0]").activeSelf());
}

// A kerb far longer than the map shows is cut at the map's rim, also when the map turns it, and a catch
// slab wider than the whole map is ground, not drawn over everything.
TEST_F(MinimapObstaclesTest, LongObstaclesStopAtTheRimAndGroundSizedOnesAreLeftOut) {
    auto add = [&](const char* name, ks::Vector3 at, ks::Vector3 scale) {
        ks::SceneObject& o = engine->createObject(name);
        o.setTag("probe");
        o.transform().setPosition(at);
        o.transform().setLocalScale(scale);
        o.addComponent<ks::BoxCollider>();
    };
    add("Kerb", {30, 0, 15}, {100, 1, 0.5f}); // 15 m ahead, from 20 m left of the map to 80 m right
    add("Catch", {0, -12, 0}, {1200, 1, 1200});
    step(65); // the layer looks for new obstacles once a second
    ASSERT_EQ(layer().shapeCount(), 3);
    // The kerb's part on the map: 20 m either way of the car, 200 units long, centred, 75 units up.
    EXPECT_TRUE(near(shape(2).anchoredPosition, {0, 75}));
    EXPECT_TRUE(near(shape(2).sizeDelta, {200, 8}));
    // Turned with the map (the car facing 45 degrees), the cut bar still ends inside the map's square.
    object("Car").transform().setRotation(ks::Quaternion::euler(0, 45, 0));
    step();
    ASSERT_EQ(layer().shapeCount(), 3);
    const ks::RectTransform& kerb = shape(2);
    const float turn =
        object("Canvas/Map/Obstacles/Obstacle[2]").transform().localEulerAngles().z * ks::mathf::Deg2Rad;
    const float halfLength = kerb.sizeDelta.x * 0.5f;
    for (float end : {-1.0f, 1.0f}) {
        const float x = kerb.anchoredPosition.x + end * halfLength * std::cos(turn);
        const float y = kerb.anchoredPosition.y + end * halfLength * std::sin(turn);
        EXPECT_LE(std::fabs(x), 100.01f) << end;
        EXPECT_LE(std::fabs(y), 100.01f) << end;
    }
    EXPECT_GT(kerb.sizeDelta.x, 100); // still a long bar across the map
}

TEST_F(MinimapObstaclesTest, TheShapesTurnWithTheMap) {
    // The car turned to face +x: the map's up is now east, so the cone (5 m east, 10 m north) is
    // 5 m ahead and 10 m to the left.
    object("Car").transform().setRotation(ks::Quaternion::euler(0, 90, 0));
    step();
    EXPECT_TRUE(near(shape(0).anchoredPosition, {-50, 25}));
}

} // namespace

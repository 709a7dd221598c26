#include "packages/minimap/minimap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "package_fixture.h"
#include "packages/minimap/minimap_marker.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"

namespace {

using minimap::Minimap;
using minimap::MinimapMarker;

// The tolerance applies to each axis separately, not to the distance between the points.
bool near2(ks::Vector2 a, ks::Vector2 b, float eps = 1e-4f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}

// The map panel is 200 x 200 canvas units; the map shows 30 m either way from the car.
const char* const kMapScene = R"([
    {"name": "Car", "position": [10, 0, 5]},
    {"name": "Finish", "tag": "finish", "position": [10, 0, 25]},
    {"name": "MapCamera", "components": [{"type": "Camera"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Map", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-120, -120], "sizeDelta": [200, 200]}},
        {"type": "Image"},
        {"type": "Minimap", "fields": {"target": "Car", "mapCamera": "MapCamera", "mapImage": "Canvas/Map", "viewRadius": 30, "height": 60}}],
       "children": [
        {"name": "CarMarker", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [16, 16]}}, {"type": "Image", "fields": {"sprite": "arrow"}},
                                             {"type": "MinimapMarker", "fields": {"rotateWithTarget": true}}]},
        {"name": "FinishMarker", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [16, 16]}}, {"type": "Image", "fields": {"sprite": "parking_bay"}},
                                                {"type": "MinimapMarker", "fields": {"targetTag": "finish"}}]}]}]}])";

class MinimapTest : public kstest::PackageTest {
protected:
    void start(int w = 1280, int h = 720) {
        scene(kMapScene, w, h);
        // Camera and markers get their places in a step, so the scene cannot be checked straight
        // after loading.
        step();
    }
    Minimap& map() { return component<Minimap>("Canvas/Map"); }
    ks::Camera& mapCamera() { return component<ks::Camera>("MapCamera"); }
    ks::Transform& car() { return object("Car").transform(); }
    MinimapMarker& marker(const char* name) {
        return component<MinimapMarker>(std::string("Canvas/Map/") + name);
    }
    // This is the offset in canvas units from the marker's anchor, which the tests take to be the
    // middle of the panel.
    ks::Vector2 placed(const char* name) {
        return component<ks::RectTransform>(std::string("Canvas/Map/") + name).anchoredPosition;
    }
};

TEST_F(MinimapTest, LooksStraightDownOnItsTargetWhereverItGoes) {
    start();
    ks::Transform& cam = mapCamera().transform();
    EXPECT_TRUE(mapCamera().orthographic);
    EXPECT_EQ(mapCamera().targetTexture, map().renderTexture);
    EXPECT_EQ(component<ks::UiImage>("Canvas/Map").sprite, map().renderTexture)
        << "the panel shows the map's texture";
    // The map camera is the only camera in this scene, so any main camera found here would have to
    // be it.
    EXPECT_EQ(ks::Camera::main(*engine), nullptr) << "the map camera never becomes the main camera";
    EXPECT_TRUE(ks::Vector3::approxEqual(cam.position(), {10, 60, 5}));
    EXPECT_TRUE(ks::Vector3::approxEqual(cam.forward(), {0, -1, 0}));
    EXPECT_TRUE(ks::Vector3::approxEqual(cam.up(), {0, 0, 1}));

    car().setPosition({-40, 2, 70});
    car().setRotation(ks::Quaternion::euler(0, 90, 0));
    step();
    // The height is added to the target's own: 2 + 60 = 62.
    EXPECT_TRUE(ks::Vector3::approxEqual(cam.position(), {-40, 62, 70}));
    // A camera looking straight down has its heading in its up vector, and that direction is the
    // top of the map.
    EXPECT_TRUE(ks::Vector3::approxEqual(cam.up(), {1, 0, 0}, 1e-3f)) << "the car's heading is up on the map";

    map().rotateWithTarget = false;
    step();
    EXPECT_TRUE(ks::Vector3::approxEqual(cam.up(), {0, 0, 1}, 1e-3f)) << "north up";

    // A new target set by the game is followed from the next frame.
    map().target = ks::Ref<ks::SceneObject>(&object("Finish"));
    step();
    EXPECT_TRUE(ks::Vector3::approxEqual(cam.position(), {10, 60, 25}));
}

TEST_F(MinimapTest, PlacesPointsWhereTheMapCameraSeesThem) {
    start(512, 512); // a square screen, so the camera's own projection has the texture's shape
    car().setRotation(ks::Quaternion::euler(0, 35, 0));
    step();
    // One point is raised by 3 m because an orthographic view from above must place it as if it
    // lay on the ground.
    for (ks::Vector3 p : {ks::Vector3{10, 0, 25}, ks::Vector3{-5, 3, 5}, ks::Vector3{30, 0, -12}}) {
        ks::Vector3 s = mapCamera().worldToScreenPoint(p);
        ks::Vector2 m = map().toMap(p);
        // Pixels 0 to 512 become -1 to 1, so pixel 384 is 384 / 512 * 2 - 1 = 0.5.
        EXPECT_NEAR(m.x, s.x / 512 * 2 - 1, 1e-4f);
        EXPECT_NEAR(m.y, s.y / 512 * 2 - 1, 1e-4f);
    }
}

TEST_F(MinimapTest, MarkersShowTheCarAtTheMiddleAndTheFinishWhereItLies) {
    start();
    EXPECT_TRUE(near2(placed("CarMarker"), {0, 0}));
    // 20 m straight ahead, on a map 30 m to its edge and 200 units across.
    EXPECT_TRUE(near2(placed("FinishMarker"), {0, 20.0f / 30 * 100}, 1e-3f));

    car().setRotation(ks::Quaternion::euler(0, 90, 0)); // facing +x: the finish is now on the left
    step();
    // The finish is still 20 m north, but north is now the map's left, so the 66.7 units move from
    // y to negative x.
    EXPECT_TRUE(near2(placed("FinishMarker"), {-20.0f / 30 * 100, 0}, 1e-3f));
    ks::Vector3 pointing = object("Canvas/Map/CarMarker").transform().localRotation() * ks::Vector3::up();
    EXPECT_TRUE(ks::Vector3::approxEqual(pointing, {0, 1, 0}, 1e-4f))
        << "heading up on a map that turns with the car";

    map().rotateWithTarget = false;
    step();
    pointing = object("Canvas/Map/CarMarker").transform().localRotation() * ks::Vector3::up();
    // The car still faces +x; with the map no longer turning, the marker itself has to carry the
    // whole heading.
    EXPECT_TRUE(ks::Vector3::approxEqual(pointing, {1, 0, 0}, 1e-4f)) << "points east on a north-up map";

    // Out of range, the finish waits on the rim in its direction.
    object("Finish").transform().setPosition({10, 0, 500});
    step();
    // The finish is 495 m north of the car, 16.5 times the view radius, so its position is held at
    // edgeInset, which is on the same -1 to 1 scale.
    EXPECT_NEAR(marker("FinishMarker").mapPosition().y, marker("FinishMarker").edgeInset, 1e-4f);
    EXPECT_NEAR(marker("FinishMarker").mapPosition().x, 0, 1e-4f);
}

TEST_F(MinimapTest, TheFinishMarkerFindsTheActiveLevelsBayAndHidesWhenThereIsNone) {
    start();
    ks::SceneObject& other = engine->createObject("OtherFinish");
    other.setTag("finish");
    other.transform().setPosition({10, 0, -10});
    // Both objects carry the tag, so the marker has to pass over the inactive one to find the
    // other.
    object("Finish").setActive(false); // the next level's bay replaces this one
    step();
    // The other bay is 15 m behind the car, half the view radius, which is 50 units below the
    // middle.
    EXPECT_TRUE(near2(placed("FinishMarker"), {0, -15.0f / 30 * 100}, 1e-3f));
    EXPECT_TRUE(component<ks::UiImage>("Canvas/Map/FinishMarker").enabled());

    other.setActive(false);
    step();
    EXPECT_FALSE(marker("FinishMarker").showing());
    EXPECT_FALSE(component<ks::UiImage>("Canvas/Map/FinishMarker").enabled());
    // The marker has to come back by itself, so hiding must not stop it looking for its tag.
    object("Finish").setActive(true);
    step();
    EXPECT_TRUE(marker("FinishMarker").showing());
    EXPECT_TRUE(component<ks::UiImage>("Canvas/Map/FinishMarker").enabled());
}

TEST_F(MinimapTest, AMinimapWithoutItsCameraIsRefusedWithOneLine) {
    assets.scene("Bad", R"([{"name": "Map", "components": [{"type": "Minimap"}]}])");
    engine = kstest::makeEngine(assets);
    std::string errors = kstest::load(*engine, "Bad");
    EXPECT_NE(errors.find("mapCamera"), std::string::npos) << errors;
    // Counting line ends shows that the missing camera is reported once, with no further errors
    // following from it.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

} // namespace

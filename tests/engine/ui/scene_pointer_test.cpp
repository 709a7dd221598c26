// Pointer events on scene objects: the collider under the pointer gets them when no UI element does.
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "ui_fixture.h"
#include "ui_scene_json.h"

namespace kstest {
namespace {

class ScenePointer : public UiTest {};

// The camera looks down +z at a unit cube 10 away: on a 1280x720 screen the cube covers about
// x 609..671 around the centre; a 40 x 40 button covers x 620..660 over it.
const std::string kWorld = R"([
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Cube", "components": [{"type": "BoxCollider"}, {"type": "UiProbe"}]},
    {"name": "Target", "components": [{"type": "UiProbe"}]},
    )" + canvas("Canvas", button("Over", 0, 0, 40, 40, hitBinding(1))) +
                           "]";

TEST_F(ScenePointer, TheColliderUnderThePointerGetsPressReleaseClickEnterAndExit) {
    scene(kWorld);
    moveTo({667, 360});
    EXPECT_FALSE(ui().isPointerOverUI());
    press({667, 360});
    release({667, 362});
    moveTo({900, 360});
    EXPECT_EQ(log(),
              (std::vector<std::string>{"Cube enter", "Cube down", "Cube up", "Cube click", "Cube exit"}));
    EXPECT_EQ(ui().currentSelected(), nullptr);
}

TEST_F(ScenePointer, APressOverAButtonIsNotDeliveredToTheSceneObjectBehindIt) {
    scene(kWorld);
    click({640, 360});
    EXPECT_EQ(log(), std::vector<std::string>{"hit 1"});
    EXPECT_TRUE(ui().isPointerOverUI());
    // From the button onto the cube's uncovered edge: the cube is entered only now.
    log().clear();
    moveTo({667, 360});
    EXPECT_EQ(log(), std::vector<std::string>{"Cube enter"});
    // Pressed on the cube, released over the button: the cube sees the release but no click.
    log().clear();
    press({667, 360});
    release({640, 360});
    EXPECT_EQ(log(), (std::vector<std::string>{"Cube down", "Cube exit", "Cube up"}));
}

TEST_F(ScenePointer, PressObjectAimsAtTheObjectsScreenPointUnlessUiCoversIt) {
    scene(kWorld);
    std::string error;
    object("Canvas/Over").setActive(false);
    std::optional<ks::Vector2> p = ui().objectPoint("Cube", error);
    ASSERT_TRUE(p) << error;
    EXPECT_NEAR(p->x, 640, 1e-3);
    EXPECT_NEAR(p->y, 360, 1e-3);
    object("Canvas/Over").setActive(true);
    EXPECT_FALSE(ui().objectPoint("Cube", error));
    EXPECT_NE(error.find("covered by the UI element \"Canvas/Over\""), std::string::npos) << error;
    EXPECT_FALSE(ui().objectPoint("Nowhere", error));
}

// A world-space canvas 400 x 300 canvas units (4 x 3 world units) at the origin, facing the camera;
// its button's centre is 1 world unit right of the canvas centre.
const std::string kWorldCanvas = R"([
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Target", "components": [{"type": "UiProbe"}]},
    {"name": "Menu", "components": [{"type": "Canvas", "fields": {"renderMode": 1}},
        {"type": "RectTransform", "fields": {"sizeDelta": [400, 300]}}],
     "children": [)" + button("Upgrade", 100, 0, 100, 100, hitBinding(9)) +
                                 "]}]";

TEST_F(ScenePointer, WorldSpaceCanvasesAreHitAndDrawnThroughTheMainCamera) {
    scene(kWorldCanvas);
    ks::Camera* cam = ks::Camera::main(*engine);
    ASSERT_NE(cam, nullptr);
    ks::Vector3 centre = cam->worldToScreenPoint({1, 0, 0});
    EXPECT_NEAR(object("Menu/Upgrade").transform().position().x, 1, 1e-5);
    click({centre.x, centre.y});
    EXPECT_EQ(log(), std::vector<std::string>{"hit 9"});
    log().clear();
    ks::Vector3 left = cam->worldToScreenPoint({0.45f, 0, 0}); // just outside the button
    click({left.x, left.y});
    EXPECT_TRUE(log().empty());

    std::string error;
    std::optional<ks::Vector2> p = ui().elementPoint("Menu/Upgrade", error);
    ASSERT_TRUE(p) << error;
    EXPECT_NEAR(p->x, centre.x, 1e-2);

    auto draws = ui().buildWorldCanvasDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_TRUE(ui().buildDrawList().empty()); // nothing of it on the screen pass
    ASSERT_EQ(draws[0].commands.size(), 1u);
    const auto& q = std::get<ks::UiQuad>(draws[0].commands[0]);
    EXPECT_NEAR(q.x, 250, 1e-3); // canvas units from the canvas's bottom-left corner
    EXPECT_NEAR(q.y, 100, 1e-3);
    // The model matrix puts the quad's centre where the button stands.
    ks::Vector3 w = draws[0].model.multiplyPoint({q.x + q.w / 2, q.y + q.h / 2, 0});
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 0, 1e-5);
}

} // namespace
} // namespace kstest

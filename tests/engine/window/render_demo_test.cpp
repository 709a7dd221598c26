#include <filesystem>

#include "render_fixture.h"

namespace ks::test {
namespace {

// Its own larger window, so the saved picture shows detail.
class DemoRender : public ::testing::Test {
protected:
    static constexpr int kWidth = 960, kHeight = 540;
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        window_ = SdlWindow::open("demo", kWidth, kHeight, error);
        ASSERT_TRUE(window_) << error;
        renderer_ = makeGlesRenderer();
    }
    void TearDown() override {
        renderer_.reset();
        window_.reset();
    }
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<Renderer> renderer_;
};

// A small parking lot at dusk-free midday: the look the game's levels aim for. The picture is left in
// the test temp directory as render_demo.png for a person to judge.
TEST_F(DemoRender, ParkingLotSceneRendersAndSavesAsPng) {
    MeshId cube = renderer_->uploadMesh(makePrimitive(Primitive::Cube));
    MeshId cylinder = renderer_->uploadMesh(makePrimitive(Primitive::Cylinder));
    MeshId sphere = renderer_->uploadMesh(makePrimitive(Primitive::Sphere));
    MeshId plane = renderer_->uploadMesh(makePrimitive(Primitive::Plane));
    MeshId capsule = renderer_->uploadMesh(makePrimitive(Primitive::Capsule));
    ASSERT_TRUE(cube && cylinder && sphere && plane && capsule) << renderer_->lastError();

    // A tiled asphalt texture made here, so the test needs no files.
    Image asphalt = Image::filled(64, 64, 0, 0, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t v =
                static_cast<std::uint8_t>(70 + ((x * 7 + y * 13) % 17) + ((x / 8 + y / 8) % 2) * 4);
            std::uint8_t* p = asphalt.pixel(x, y);
            p[0] = p[1] = v;
            p[2] = static_cast<std::uint8_t>(v + 4);
        }
    TextureId road = renderer_->createTexture(asphalt, true);
    ASSERT_NE(road, 0u);

    SceneDraw scene;
    auto add = [&](MeshId m, Vector3 p, Vector3 s, Color c, Quaternion r = Quaternion::identity()) {
        DrawItem d;
        d.mesh = m;
        d.model = Matrix4::trs(p, r, s);
        d.color = c;
        scene.items.push_back(d);
        return &scene.items.back();
    };
    add(plane, {0, 0, 0}, {16, 1, 16}, {0.42f, 0.62f, 0.32f, 1}); // grass
    DrawItem* lot = add(plane, {0, 0.01f, 6}, {2.6f, 1, 1.6f}, Color::white());
    lot->texture = road;
    lot->uvScale = {6, 4};
    for (int i = -3; i <= 3; ++i) // bay lines
        add(cube, {i * 3.2f, 0.02f, 10}, {0.12f, 0.02f, 5}, {0.95f, 0.95f, 0.9f, 1});
    DrawItem* marker = add(cube, {3.2f * 0.5f, 0.03f, 10}, {2.6f, 0.02f, 4.6f}, {0.1f, 0.8f, 0.3f, 0.45f});
    marker->castShadows = false;
    // The player's car: body, cabin, wheels.
    Quaternion carTurn = Quaternion::euler(0, -20, 0);
    auto carPart = [&](Vector3 local, Vector3 s, Color c, Quaternion extra = Quaternion::identity()) {
        add(cube, Vector3{-2, 0, 1} + carTurn * local, s, c, carTurn * extra);
    };
    carPart({0, 0.55f, 0}, {1.8f, 0.6f, 4}, {0.85f, 0.12f, 0.1f, 1});
    carPart({0, 1.1f, -0.3f}, {1.6f, 0.55f, 2}, {0.2f, 0.25f, 0.3f, 1});
    for (float sx : {-0.9f, 0.9f})
        for (float sz : {-1.3f, 1.3f})
            add(cylinder, Vector3{-2, 0.35f, 1} + carTurn * Vector3{sx, 0, sz}, {0.7f, 0.15f, 0.7f},
                {0.1f, 0.1f, 0.1f, 1}, carTurn * Quaternion::euler(0, 0, 90));
    // Cones along the lane, trees and a few buildings.
    for (int i = 0; i < 6; ++i) {
        add(cylinder, {4.5f, 0.3f, -4.0f + i * 2.2f}, {0.35f, 0.3f, 0.35f}, {1, 0.45f, 0.05f, 1});
        add(cylinder, {4.5f, 0.62f, -4.0f + i * 2.2f}, {0.2f, 0.03f, 0.2f}, Color::white());
    }
    for (int i = 0; i < 5; ++i) {
        Vector3 base{-10.0f + i * 5.0f, 0, 22};
        add(cylinder, base + Vector3{0, 1, 0}, {0.35f, 1, 0.35f}, {0.45f, 0.3f, 0.18f, 1});
        add(sphere, base + Vector3{0, 3, 0}, {2.6f, 2.6f, 2.6f}, {0.2f, 0.5f, 0.22f, 1});
    }
    const Color walls[] = {{0.9f, 0.85f, 0.75f, 1}, {0.65f, 0.75f, 0.9f, 1}, {0.95f, 0.7f, 0.55f, 1}};
    for (int i = 0; i < 3; ++i)
        add(cube, {-16.0f + i * 16.0f, 4, 36}, {9, 8, 7}, walls[i]);
    add(capsule, {1.5f, 1, -1}, {0.6f, 0.9f, 0.6f}, {0.25f, 0.45f, 0.85f, 1});
    add(sphere, {-5, 0.5f, -3}, {1, 1, 1}, {0.95f, 0.8f, 0.2f, 1});

    DirectionalLight sun;
    sun.direction = {0.65f, -0.55f, -0.3f};
    sun.color = {1, 0.96f, 0.88f, 1};
    sun.intensity = 1.1f;
    scene.directionalLight = sun;
    scene.pointLights.push_back({{-5, 1.5f, -3}, {1, 0.8f, 0.3f, 1}, 1.5f, 4});
    scene.fog = {true, {0.78f, 0.86f, 0.95f, 1}, 25, 90};
    scene.ambient = {0.42f, 0.46f, 0.55f, 1};
    Billboard spark;
    spark.position = {-5, 1.3f, -3};
    spark.size = 1.2f;
    spark.color = {1, 0.85f, 0.4f, 0.9f};
    spark.additive = true;
    scene.billboards.push_back(spark);

    CameraView cam;
    cam.position = {-9, 6, -11};
    cam.view = Matrix4::lookAt(cam.position, {0, 0.5f, 4});
    cam.projection = Matrix4::perspective(55, static_cast<float>(kWidth) / kHeight, 0.3f, 300);
    cam.clear = CameraView::Sky;
    cam.skyTop = {0.28f, 0.52f, 0.9f, 1};
    cam.skyHorizon = scene.fog.color;

    std::vector<UiCommand> ui;
    const float w = kWidth, h = kHeight;
    ui.push_back(UiQuad{0, h - 56, w, 56, {0, 0, 0, 0.45f}});
    ui.push_back(UiText{"LEVEL 3", 20, h - 56, 300, 56, 30, Color::white(), 0, 1, false, true});
    ui.push_back(
        UiText{"\u20AC 1,250", w - 320, h - 56, 300, 56, 30, {1, 0.86f, 0.3f, 1}, 2, 1, false, true});
    ui.push_back(UiText{
        "\u2605\u2605\u2606", w / 2 - 100, h - 56, 200, 56, 30, {1, 0.86f, 0.3f, 1}, 1, 1, false, false});
    ui.push_back(UiQuad{w / 2 - 120, 24, 240, 64, {0.15f, 0.65f, 0.3f, 0.95f}});
    ui.push_back(UiText{"PARK", w / 2 - 120, 24, 240, 64, 34, Color::white(), 1, 1, false, true});
    ui.push_back(UiQuad{20, 110, 330, 70, {0, 0, 0, 0.35f}});
    ui.push_back(UiText{"Reverse into the green bay before the timer runs out.",
                        32,
                        110,
                        306,
                        70,
                        19,
                        {1, 1, 1, 0.95f},
                        0,
                        1,
                        true,
                        false});
    ui.push_back(UiText{"00:42", w - 160, 110, 140, 70, 40, Color::white(), 2, 1, false, true});

    renderer_->beginFrame(kWidth, kHeight);
    renderer_->drawView(cam, scene);
    renderer_->drawUi(ui);
    Image image = renderer_->readPixels();
    EXPECT_EQ(renderer_->lastError(), "");

    std::string path = (std::filesystem::path(::testing::TempDir()) / "render_demo.png").string();
    std::string error;
    ASSERT_TRUE(writePng(image, path, error)) << error;
    auto back = readPng(path, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->rgba, image.rgba);
    // Sky overhead, under the translucent bar.
    const std::uint8_t* sky = image.pixel(kWidth / 2, 40);
    EXPECT_GT(sky[2], sky[0]);
}

} // namespace
} // namespace ks::test

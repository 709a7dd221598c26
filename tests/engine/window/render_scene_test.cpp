#include <cmath>

#include "render_fixture.h"

namespace ks::test {
namespace {

class SceneRender : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (!cube_) {
            cube_ = renderer_->uploadMesh(makePrimitive(Primitive::Cube));
            plane_ = renderer_->uploadMesh(makePrimitive(Primitive::Plane));
            quad_ = renderer_->uploadMesh(makePrimitive(Primitive::Quad));
            ASSERT_NE(cube_, 0u) << renderer_->lastError();
            ASSERT_NE(plane_, 0u) << renderer_->lastError();
            ASSERT_NE(quad_, 0u) << renderer_->lastError();
        }
    }
    void TearDown() override { EXPECT_EQ(renderer_->lastError(), ""); }

    Image render(const CameraView& c, const SceneDraw& scene) {
        renderer_->beginFrame(kWidth, kHeight);
        renderer_->drawView(c, scene);
        return renderer_->readPixels();
    }
    static DrawItem item(MeshId mesh, Vector3 position, Color color, bool lit = true,
                         Quaternion rotation = Quaternion::identity(), Vector3 scale = Vector3::one()) {
        DrawItem d;
        d.mesh = mesh;
        d.model = Matrix4::trs(position, rotation, scale);
        d.color = color;
        d.lit = lit;
        return d;
    }

    // A white cube 1.5 m above `floor`, under a sun shining almost straight down.
    static SceneDraw cubeAbove(DrawItem floor) {
        SceneDraw scene;
        scene.items.push_back(floor);
        scene.items.push_back(item(cube_, {0, 1.5f, 0}, Color::white()));
        DirectionalLight light;
        light.direction = {0.1f, -1, 0.05f};
        scene.directionalLight = light;
        return scene;
    }

    static inline MeshId cube_ = 0, plane_ = 0, quad_ = 0;
};

TEST_F(SceneRender, ClearColourFillsWhereNothingIsDrawn) {
    CameraView c = camera({0, 0, -5}, {});
    c.clearColor = {0.2f, 0.4f, 0.6f, 1};
    SceneDraw scene;
    scene.items.push_back(item(cube_, {100, 0, 0}, Color::red(), false)); // far off to the side
    Image image = render(c, scene);
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    for (auto [x, y] :
         {std::pair{0, 0}, {kWidth - 1, kHeight - 1}, {kWidth / 2, kHeight / 2}, {5, kHeight - 3}})
        EXPECT_TRUE(pixelNear(image, x, y, 51, 102, 153));
}

TEST_F(SceneRender, UnlitRedCubeInFrontFillsTheCentre) {
    CameraView c = camera({0, 0, -5}, {});
    c.clearColor = Color::black();
    SceneDraw scene;
    scene.items.push_back(item(cube_, {}, Color::red(), false));
    Image image = render(c, scene);
    EXPECT_TRUE(pixelNear(image, kWidth / 2, kHeight / 2, 255, 0, 0, 1));
    EXPECT_TRUE(pixelNear(image, 2, 2, 0, 0, 0, 0));
    // Seen from behind, the cube is still a cube: back faces are culled, front faces wind the right way.
    Image behind = render(camera({0, 0, 5}, {}), scene);
    EXPECT_TRUE(pixelNear(behind, kWidth / 2, kHeight / 2, 255, 0, 0, 1));
}

TEST_F(SceneRender, FaceTowardsTheLightIsBrighterThanFaceAway) {
    CameraView c = camera({0, 0, -4}, {});
    SceneDraw scene;
    // Turned 45 degrees, the cube shows its -x face on the left of the screen and its -z face on the right.
    scene.items.push_back(item(cube_, {}, Color::white(), true, Quaternion::euler(0, 45, 0)));
    DirectionalLight light;
    light.direction = {1, 0, 0}; // travelling towards +x: it shines on the -x face
    light.shadows = false;
    scene.directionalLight = light;
    Image image = render(c, scene);
    float lit = brightness(image, kWidth / 2 - 25, kHeight / 2);
    float away = brightness(image, kWidth / 2 + 25, kHeight / 2);
    EXPECT_GT(lit, away + 60) << "lit " << lit << " away " << away;
    EXPECT_GT(away, 20.0f) << "ambient light keeps the far side visible";

    // Turning the light round swaps them.
    scene.directionalLight->direction = {-1, 0, 0.0f};
    Image flipped = render(c, scene);
    EXPECT_LT(brightness(flipped, kWidth / 2 - 25, kHeight / 2), away + 5);
}

TEST_F(SceneRender, CubeShadowDarkensTheFloorBelowWithoutAcneElsewhere) {
    CameraView c = camera({0, 5, -7}, {0, 0, 0});
    SceneDraw scene = cubeAbove(item(plane_, {}, Color::white()));

    auto [sx, sy] = pixelOf(c, {0.1f, 0, 0.1f});
    auto [ux, uy] = pixelOf(c, {3, 0, 1});
    auto [fx, fy] = pixelOf(c, {-2.5f, 0, -2.5f});
    Image withShadows = render(c, scene);
    CameraView unshadowed = c;
    unshadowed.shadows = false; // a view can turn them off for itself
    Image viewWithout = render(unshadowed, scene);
    scene.directionalLight->shadows = false;
    Image without = render(c, scene);

    float shadowed = brightness(withShadows, sx, sy), open = brightness(withShadows, ux, uy);
    EXPECT_LT(shadowed, open * 0.7f) << "shadowed " << shadowed << " open " << open;
    EXPECT_NEAR(brightness(without, sx, sy), brightness(without, ux, uy), 3) << "the floor is evenly lit";
    EXPECT_NEAR(brightness(viewWithout, sx, sy), brightness(without, sx, sy), 1) << "the view's own switch";
    // Lit floor away from the cube looks the same with and without the shadow map: no self-shadowing.
    for (auto [x, y] : {std::pair{ux, uy}, {fx, fy}})
        EXPECT_NEAR(brightness(withShadows, x, y), brightness(without, x, y), 2) << x << "," << y;
}

// Items wholly beyond the shadow distance skip the shadow lookups; one that reaches nearer still takes
// them, however far off its centre is: a floor 400 m across centred 150 m ahead.
TEST_F(SceneRender, ShadowFallsOnAReceiverWhoseCentreIsBeyondTheShadowDistance) {
    CameraView c = camera({0, 5, -7}, {0, 0, 0});
    const SceneDraw scene =
        cubeAbove(item(plane_, {0, 0, 150}, Color::white(), true, Quaternion::identity(), {40, 1, 40}));
    auto [sx, sy] = pixelOf(c, {0.1f, 0, 0.1f});
    auto [ux, uy] = pixelOf(c, {3, 0, 1});
    Image image = render(c, scene);
    EXPECT_LT(brightness(image, sx, sy), brightness(image, ux, uy) * 0.7f);
}

// Casters the camera cannot see are left out of the shadow map only when their shadow cannot reach
// what it sees: a pole off to the side still throws its shadow across the middle of the view.
TEST_F(SceneRender, CasterOutsideTheViewStillShadowsWhatTheViewSees) {
    CameraView c = camera({0, 8, -2}, {0, 0, 0});
    SceneDraw scene;
    scene.items.push_back(item(plane_, {}, Color::white()));
    const Vector3 pole{-14, 3.5f, 0};
    scene.items.push_back(item(cube_, pole, Color::white(), true, Quaternion::identity(), {1, 7, 1}));
    DirectionalLight light;
    light.direction =
        Vector3{0, 0, 0} - Vector3{pole.x, pole.y * 1.5f, pole.z}; // past the pole to the middle
    scene.directionalLight = light;
    Vector3 ndc = (c.projection * c.view).multiplyPoint(pole);
    ASSERT_LT(ndc.x, -1.5f) << "the pole must be out of sight for this to test anything";

    auto [mx, my] = pixelOf(c, {0, 0, 0});
    auto [ox, oy] = pixelOf(c, {0, 0, 2.5f});
    Image shadowed = render(c, scene);
    scene.items.pop_back();
    Image open = render(c, scene);
    EXPECT_LT(brightness(shadowed, mx, my), brightness(open, mx, my) * 0.7f);
    EXPECT_NEAR(brightness(shadowed, ox, oy), brightness(open, ox, oy), 2) << "beside the shadow";
}

// Items that share a mesh are drawn together; each must still land in its own place with its own colour,
// and mirrored ones (which wind the other way) must show their front faces, not their insides.
TEST_F(SceneRender, ItemsSharingAMeshKeepTheirOwnPlaceColourAndWinding) {
    CameraView c = camera({0, 0, -10}, {});
    c.clearColor = Color::black();
    SceneDraw scene;
    DirectionalLight light;
    light.direction = {0, 0, 1}; // from the camera onto the faces it sees
    light.shadows = false;
    scene.directionalLight = light;
    scene.ambient = Color::black();
    const Color colors[] = {Color::red(), Color::green(), Color::blue(), {1, 1, 0, 1}, {0, 0.5f, 1, 1}};
    for (int i = 0; i < 5; ++i) {
        scene.items.push_back(item(cube_, {i * 2.0f - 4, 1.5f, 0}, colors[i], false));
        // Another mesh among them, so the cubes' records do not all start the buffer.
        scene.items.push_back(item(quad_, {i * 2.0f - 3, 3, 0}, Color::white(), false));
    }
    for (int i = 0; i < 4; ++i) {
        const Vector3 scale{i % 2 ? -1.0f : 1.0f, 1, 1};
        scene.items.push_back(
            item(cube_, {i * 2.0f - 3, -1.5f, 0}, Color::white(), true, Quaternion::identity(), scale));
    }
    Image image = render(c, scene);

    for (int i = 0; i < 5; ++i) {
        auto [x, y] = pixelOf(c, {i * 2.0f - 4, 1.5f, -0.5f});
        const auto r = static_cast<int>(std::lround(colors[i].r * 255)),
                   g = static_cast<int>(std::lround(colors[i].g * 255)),
                   b = static_cast<int>(std::lround(colors[i].b * 255));
        EXPECT_TRUE(pixelNear(image, x, y, r, g, b, 1)) << "cube " << i;
        auto [gx, gy] = pixelOf(c, {i * 2.0f - 3, 1.5f, -0.5f});
        EXPECT_TRUE(pixelNear(image, gx, gy, 0, 0, 0, 0)) << "the gap after cube " << i;
    }
    auto [fx, fy] = pixelOf(c, {-3, -1.5f, -0.5f});
    const float front = brightness(image, fx, fy);
    EXPECT_GT(front, 150.0f) << "a plain cube's lit front face";
    for (int i = 1; i < 4; ++i) {
        auto [x, y] = pixelOf(c, {i * 2.0f - 3, -1.5f, -0.5f});
        EXPECT_NEAR(brightness(image, x, y), front, 2) << (i % 2 ? "mirrored" : "plain") << " cube " << i;
    }
}

// Blended items are drawn strictly far to near even when the nearest and the farthest share a mesh and
// another mesh lies between them; an opaque item drawn before them keeps its own look too.
TEST_F(SceneRender, BlendedItemsStayFarToNearAcrossMeshes) {
    CameraView c = camera({0, 0, -5}, {});
    c.clearColor = Color::black();
    SceneDraw scene;
    const Vector3 slab{2, 2, 0.1f};
    scene.items.push_back(item(cube_, {0, 0, 2}, {0, 0, 1, 0.5f}, false, Quaternion::identity(), slab));
    scene.items.push_back(item(cube_, {0, 0, 0}, {1, 0, 0, 0.5f}, false, Quaternion::identity(), slab));
    scene.items.push_back(item(quad_, {0, 0, 1}, {0, 1, 0, 0.5f}, false, Quaternion::identity(), {2, 2, 1}));
    scene.items.push_back(item(cube_, {-2.5f, 0, 0}, Color::white(), false)); // opaque, drawn first
    Image image = render(c, scene);
    // Blue over black, green over that, red over both, each at half strength.
    EXPECT_TRUE(pixelNear(image, kWidth / 2, kHeight / 2, 128, 64, 32, 3));
    auto [ox, oy] = pixelOf(c, {-2.5f, 0, -0.5f});
    EXPECT_TRUE(pixelNear(image, ox, oy, 255, 255, 255, 1));
}

// The shadow pass draws casters of one mesh together; each still casts where it stands.
TEST_F(SceneRender, EachCasterSharingAMeshThrowsItsOwnShadow) {
    CameraView c = camera({0, 7, -7}, {0, 0, 0});
    SceneDraw scene = cubeAbove(item(plane_, {}, Color::white()));
    scene.items.back().model = Matrix4::trs({-3, 1.5f, 0}, Quaternion::identity(), Vector3::one());
    scene.items.push_back(item(cube_, {3, 1.5f, 0}, Color::white()));
    Image image = render(c, scene);
    for (float x : {-3.0f, 3.0f}) {
        auto [sx, sy] = pixelOf(c, {x + 0.1f, 0, 0.1f});
        auto [ox, oy] = pixelOf(c, {x * 0.5f, 0, -1.5f});
        EXPECT_LT(brightness(image, sx, sy), brightness(image, ox, oy) * 0.7f) << "under the cube at " << x;
    }
}

TEST_F(SceneRender, PointLightFallsOffToNothingAtItsRange) {
    CameraView c = camera({0, 6, -6}, {0, 0, 0});
    SceneDraw scene;
    scene.items.push_back(item(plane_, {}, Color::white()));
    scene.ambient = Color::black();
    scene.pointLights.push_back({{0, 0.5f, 0}, {1, 0.5f, 0.2f, 1}, 2, 3});
    Image image = render(c, scene);
    auto [nx, ny] = pixelOf(c, {0, 0, 0});
    auto [mx, my] = pixelOf(c, {1.5f, 0, 0});
    auto [fx, fy] = pixelOf(c, {3.5f, 0, 0});
    const std::uint8_t* near = image.pixel(nx, ny);
    EXPECT_GT(near[0], 200);
    EXPECT_GT(near[0], near[2] + 60) << "the light's colour";
    EXPECT_GT(brightness(image, nx, ny), brightness(image, mx, my) + 20);
    EXPECT_GT(brightness(image, mx, my), 10);
    EXPECT_TRUE(pixelNear(image, fx, fy, 0, 0, 0, 0)) << "beyond the range";
}

TEST_F(SceneRender, TexturedMeshShowsTheImageUprightAndRepeats) {
    // Quadrants, top row first: red | yellow over blue | green.
    Image picture = Image::filled(16, 16, 0, 0, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = picture.pixel(x, y);
            bool top = y < 8, left = x < 8;
            p[0] = top ? 255 : 0;
            p[1] = top ? (left ? 0 : 255) : (left ? 0 : 255);
            p[2] = !top && left ? 255 : 0;
        }
    TextureId t = renderer_->createTexture(picture, true);
    ASSERT_NE(t, 0u) << renderer_->lastError();
    MeshId quad = renderer_->uploadMesh(makePrimitive(Primitive::Quad));
    CameraView c = camera({0, 0, -1}, {});
    DrawItem d = item(quad, {}, Color::white(), false, Quaternion::identity(), {2, 2, 1});
    d.texture = t;
    SceneDraw scene;
    scene.items.push_back(d);
    Image image = render(c, scene);
    auto at = [&](float x, float y) { return pixelOf(c, {x, y, 0}); };
    auto [rx, ry] = at(-0.5f, 0.5f);
    auto [yx, yy] = at(0.5f, 0.5f);
    auto [bx, by] = at(-0.5f, -0.5f);
    auto [gx, gy] = at(0.5f, -0.5f);
    EXPECT_TRUE(pixelNear(image, rx, ry, 255, 0, 0, 3));
    EXPECT_TRUE(pixelNear(image, yx, yy, 255, 255, 0, 3));
    EXPECT_TRUE(pixelNear(image, bx, by, 0, 0, 255, 3));
    EXPECT_TRUE(pixelNear(image, gx, gy, 0, 255, 0, 3));

    // Twice across: the left half of the quad holds the whole picture.
    scene.items[0].uvScale = {2, 1};
    Image repeated = render(c, scene);
    auto [x1, y1] = at(-0.75f, 0.5f);
    auto [x2, y2] = at(-0.25f, 0.5f);
    auto [x3, y3] = at(0.25f, 0.5f);
    EXPECT_TRUE(pixelNear(repeated, x1, y1, 255, 0, 0, 3));
    EXPECT_TRUE(pixelNear(repeated, x2, y2, 255, 255, 0, 3));
    EXPECT_TRUE(pixelNear(repeated, x3, y3, 255, 0, 0, 3));
    renderer_->releaseTexture(t);
    renderer_->releaseMesh(quad);
}

TEST_F(SceneRender, SecondCameraViewportDrawsOverTheFirst) {
    CameraView first = camera({0, 0, -5}, {});
    first.clearColor = Color::red();
    CameraView second = first;
    second.clearColor = Color::blue();
    second.viewport[0] = 0.5f;
    second.viewport[1] = 0.5f;
    second.viewport[2] = 0.5f;
    second.viewport[3] = 0.5f;
    SceneDraw scene;
    SceneDraw inset;
    inset.items.push_back(item(cube_, {}, Color::green(), false));
    renderer_->beginFrame(kWidth, kHeight);
    renderer_->drawView(first, scene);
    renderer_->drawView(second, inset);
    Image image = renderer_->readPixels();
    // Image rows run from the top: the viewport's bottom-left origin puts the inset top-right.
    EXPECT_TRUE(pixelNear(image, kWidth - 5, 5, 0, 0, 255));
    EXPECT_TRUE(pixelNear(image, kWidth * 3 / 4, kHeight / 4, 0, 255, 0)); // the inset's own centre
    EXPECT_TRUE(pixelNear(image, 5, 5, 255, 0, 0));
    EXPECT_TRUE(pixelNear(image, kWidth - 5, kHeight - 5, 255, 0, 0));
    EXPECT_TRUE(pixelNear(image, kWidth / 2, kHeight / 2, 255, 0, 0))
        << "the inset's cube stays in the inset";
}

TEST_F(SceneRender, SkyGradientAndFog) {
    CameraView c = camera({0, 0, 0}, {0, 0, 10});
    c.clear = CameraView::Sky;
    c.skyTop = {0.1f, 0.3f, 0.8f, 1};
    c.skyHorizon = {0.9f, 0.9f, 0.8f, 1};
    SceneDraw scene;
    Image sky = render(c, scene);
    // Looking level, the centre row is the horizon and the top row is well up towards the top colour.
    EXPECT_TRUE(pixelNear(sky, kWidth / 2, kHeight / 2, 230, 230, 204, 6));
    const std::uint8_t* top = sky.pixel(kWidth / 2, 0);
    EXPECT_GT(top[2], top[0] + 60) << "blue overhead";

    scene.fog = {true, {0.5f, 0.6f, 0.7f, 1}, 10, 50};
    scene.items.push_back(item(cube_, {0, 0, 150}, Color::red(), false, Quaternion::identity(), {40, 40, 1}));
    scene.items.push_back(item(cube_, {-1.5f, 0, 4}, Color::red(), false));
    Image fogged = render(c, scene);
    EXPECT_TRUE(pixelNear(fogged, kWidth / 2, kHeight / 2, 128, 153, 179, 3)) << "far wall lost in the fog";
    auto [nx, ny] = pixelOf(c, {-1.5f, 0, 4});
    EXPECT_TRUE(pixelNear(fogged, nx, ny, 255, 0, 0, 1)) << "near cube before the fog starts";
}

TEST_F(SceneRender, BlendedItemsLinesAndBillboards) {
    CameraView c = camera({0, 0, -5}, {});
    c.clearColor = Color::black();
    SceneDraw scene;
    scene.items.push_back(item(cube_, {-1.5f, 0, 0}, {0, 0, 1, 0.5f}, false));
    LineItem line;
    line.points = {{-3, -1, 0}, {0, -1, 0}, {3, -1, 0}};
    line.width = 0.3f;
    line.color = Color::green();
    scene.lines.push_back(line);
    Billboard glow;
    glow.position = {1.5f, 0.5f, 0};
    glow.size = 1;
    glow.color = Color::yellow();
    glow.additive = true;
    scene.billboards.push_back(glow);
    Image image = render(c, scene);

    auto [bx, by] = pixelOf(c, {-1.5f, 0, -0.5f});
    EXPECT_TRUE(pixelNear(image, bx, by, 0, 0, 128, 4)) << "half-transparent blue over black";
    auto [lx, ly] = pixelOf(c, {1, -1, 0});
    EXPECT_TRUE(pixelNear(image, lx, ly, 0, 255, 0, 1)) << "the line";
    auto [gx, gy] = pixelOf(c, {1.5f, 0.5f, 0});
    const std::uint8_t* g = image.pixel(gx, gy);
    EXPECT_GT(g[0], 200);
    EXPECT_GT(g[1], 200);
    auto [ex, ey] = pixelOf(c, {1.5f + 0.49f, 0.5f, 0});
    EXPECT_LT(image.pixel(ex, ey)[0], 40) << "a soft spot fades out towards its edge";
}

TEST_F(SceneRender, RenderTargetBecomesAUiTexture) {
    TextureId target = renderer_->createRenderTarget(64, 64);
    ASSERT_NE(target, 0u) << renderer_->lastError();
    CameraView offscreen = camera({0, 0, -5}, {});
    offscreen.projection = Matrix4::perspective(60, 1, 0.1f, 100);
    offscreen.clearColor = Color::green();
    offscreen.target = target;
    SceneDraw scene;
    scene.items.push_back(item(cube_, {}, Color::red(), false));

    CameraView screen = camera({0, 0, -5}, {});
    screen.clearColor = Color::black();
    renderer_->beginFrame(kWidth, kHeight);
    renderer_->drawView(offscreen, scene);
    renderer_->drawView(screen, SceneDraw{});
    UiQuad quad;
    quad.x = 100;
    quad.y = 40;
    quad.w = 128;
    quad.h = 128;
    quad.texture = target;
    renderer_->drawUi({quad});
    Image image = renderer_->readPixels();
    const int top = kHeight - 1 - (40 + 128); // the quad's top row in the image
    EXPECT_TRUE(pixelNear(image, 164, top + 64, 255, 0, 0, 2)) << "the target's cube in the quad's centre";
    EXPECT_TRUE(pixelNear(image, 104, top + 4, 0, 255, 0, 2))
        << "the target's clear colour at the quad's corner";
    EXPECT_TRUE(pixelNear(image, 50, 50, 0, 0, 0, 0)) << "the screen outside the quad";
    renderer_->releaseTexture(target);
}

TEST_F(SceneRender, UnusableInputIsRefusedWithAMessage) {
    struct Case {
        const char* what;
        MeshData mesh;
    };
    MeshData badIndex = makePrimitive(Primitive::Quad);
    badIndex.indices[4] = 99;
    MeshData badNormals = makePrimitive(Primitive::Quad);
    badNormals.normals.pop_back();
    MeshData partial = makePrimitive(Primitive::Quad);
    partial.indices.pop_back();
    MeshData nan = makePrimitive(Primitive::Quad);
    nan.positions[1].y = std::nanf("");
    for (auto& [what, mesh] :
         {Case{"no vertices", MeshData{}}, Case{"index out of range", badIndex},
          Case{"normals short", badNormals}, Case{"partial triangle", partial}, Case{"not a number", nan}}) {
        EXPECT_EQ(renderer_->uploadMesh(mesh), 0u) << what;
        EXPECT_NE(renderer_->lastError(), "") << what;
        EXPECT_EQ(renderer_->lastError().find('\n'), std::string::npos);
    }
    EXPECT_NE(renderer_->lastError().find("vertex 1"), std::string::npos) << renderer_->lastError();

    EXPECT_EQ(renderer_->createTexture(Image{2, 2, std::vector<std::uint8_t>(3)}, false), 0u);
    EXPECT_EQ(renderer_->createTexture(Image{}, true), 0u);
    EXPECT_EQ(renderer_->createRenderTarget(0, 10), 0u);
    EXPECT_EQ(renderer_->createRenderTarget(1 << 20, 4), 0u);

    // Drawing into something that is not a render target draws nothing and says so.
    TextureId plain = renderer_->createTexture(Image::filled(2, 2, 9, 9, 9), true);
    ASSERT_NE(plain, 0u);
    CameraView c = camera({0, 0, -5}, {});
    c.target = plain;
    c.clearColor = Color::red();
    CameraView screen = camera({0, 0, -5}, {});
    screen.clearColor = Color::black();
    renderer_->beginFrame(kWidth, kHeight);
    renderer_->drawView(screen, {});
    renderer_->drawView(c, {});
    EXPECT_NE(renderer_->lastError().find("not a render target"), std::string::npos)
        << renderer_->lastError();
    EXPECT_TRUE(pixelNear(renderer_->readPixels(), 5, 5, 0, 0, 0, 0));

    // Unknown and released ids are skipped without a fuss: a scene may outlive its meshes.
    MeshId doomed = renderer_->uploadMesh(makePrimitive(Primitive::Cube));
    renderer_->releaseMesh(doomed);
    renderer_->releaseMesh(doomed);
    renderer_->releaseTexture(12345);
    SceneDraw scene;
    scene.items.push_back(item(doomed, {}, Color::red(), false));
    scene.items.push_back(item(9999, {}, Color::red(), false));
    scene.items.push_back(
        item(cube_, {}, Color::red(), false, Quaternion::identity(), {0, 0, 0})); // flattened
    DrawItem textured = item(cube_, {}, Color::red(), false);
    textured.texture = 777;
    scene.items.push_back(textured);
    renderer_->beginFrame(kWidth, kHeight);
    renderer_->drawView(screen, scene);
    Image image = renderer_->readPixels();
    EXPECT_TRUE(pixelNear(image, kWidth / 2, kHeight / 2, 255, 0, 0, 1))
        << "an unknown texture draws untextured";

    // A new frame starts with no message.
    renderer_->beginFrame(kWidth, kHeight);
    EXPECT_EQ(renderer_->lastError(), "");
}

} // namespace
} // namespace ks::test

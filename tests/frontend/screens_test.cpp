// The front end's screens as a player sees them: rendered in a real (offscreen) window, each screen's key
// elements are checked in the pixels, and the pictures are kept for a person to look at.
#ifdef KS_HAVE_WINDOW
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "backends/gles/gles_renderer.h"
#include "backends/sdl/sdl_window.h"
#include "engine/core/engine.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "support/windowed_engine.h"

namespace {

// Draws front-end scenes into a shared 1280x720 window and judges the result by its pixels. The
// suite setup opens the window and makes the renderer; each test then builds its own engine on
// that renderer, loads a scene, runs frames, reads the picture back and compares it with
// rectangles from the UI layout. A Screen row carries the scene, the handlers to call in order and
// the image paths to check. If no window opens, the renderer stays null and the tests skip.
struct Screen {
    const char* name;
    const char* scene;
    std::vector<std::string> calls;       // handlers that lead to the screen
    std::vector<std::string> keyElements; // UI images that must show in their own colour
};

class FrontEndScreens : public ::testing::TestWithParam<Screen> {
protected:
    // Runs once for each suite, and googletest counts the plain TEST_F and the "Menu/" instances
    // as separate suites, so the window is opened and closed for each of them.
    static void SetUpTestSuite() {
        // The last argument 0 keeps a value already in the environment, so a run can choose
        // another video driver. It has to be set before the window is opened.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        window_ = ks::SdlWindow::open("screens", 1280, 720, error);
        if (window_) renderer_ = ks::makeGlesRenderer();
    }
    static void TearDownTestSuite() {
        // The renderer goes first, while the window it draws into still exists.
        renderer_.reset();
        window_.reset();
    }
    static std::unique_ptr<ks::SdlWindow> window_;
    static std::unique_ptr<ks::Renderer> renderer_;
};
std::unique_ptr<ks::SdlWindow> FrontEndScreens::window_;
std::unique_ptr<ks::Renderer> FrontEndScreens::renderer_;

// Counts coarse colours in the rectangle from (x0, y0) up to but not including (x1, y1), sampling
// every third pixel both ways. The bounds are clamped to the picture, so a rectangle wholly
// outside it gives 0.
int distinctColours(const ks::Image& shot, int x0, int y0, int x1, int y1) {
    std::set<int> colours;
    for (int y = std::max(0, y0); y < std::min(shot.height, y1); y += 3)
        for (int x = std::max(0, x0); x < std::min(shot.width, x1); x += 3) {
            const std::uint8_t* p = shot.pixel(x, y);
            // Five bits per channel are kept, so slight shading differences mostly fall together:
            // (200, 100, 50) and (203, 103, 55) both become 25, 12, 6 and share the key 25990.
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    return static_cast<int>(colours.size());
}

// A plain TEST_F on the parameterised fixture: it runs once and has no parameter, so GetParam must
// not be called here.
TEST_F(FrontEndScreens, TheMinimapShowsTheLevelAroundTheCar) {
    if (!renderer_) GTEST_SKIP() << "no offscreen window here";
    std::string engineError;
    auto engine = kstest::windowedEngine(*renderer_, 1280, 720, engineError);
    ASSERT_TRUE(engine) << engineError;
    std::vector<std::string> errors;
    ASSERT_TRUE(engine->scenes().loadNow("Gameplay", errors)) << errors.front();
    for (int i = 0; i < 10; ++i)
        engine->frame(1.0 / 60);
    ks::Image shot = renderer_->readPixels();
    ks::SceneObject* map = engine->find("Canvas/Minimap/Map"); // the image the map camera draws into
    ASSERT_NE(map, nullptr);
    // Brings the rectangles up to date before one is read.
    engine->subsystem<ks::UiSystem>()->forceLayout();
    ks::Rect r = map->getComponent<ks::RectTransform>()->screenRect();
    // The layout measures y from the bottom, the picture counts rows from the top. With a height
    // of 720, y 20 and h 200, the element covers rows 500 to 700.
    int top = shot.height - static_cast<int>(r.y + r.h), bottom = shot.height - static_cast<int>(r.y);
    // Tarmac, grass, bay lines, markers: a drawn map, not a flat panel.
    EXPECT_GT(distinctColours(shot, static_cast<int>(r.x), top, static_cast<int>(r.x + r.w), bottom), 25);
    std::string error;
    ks::writePng(shot, (std::filesystem::temp_directory_path() / "kerbside-screens" / "minimap.png").string(),
                 error);
}

TEST_P(FrontEndScreens, ShowTheirKeyElements) {
    if (!renderer_) GTEST_SKIP() << "no offscreen window here";
    const Screen s = GetParam();
    std::string error;
    auto engine = kstest::windowedEngine(*renderer_, 1280, 720, error);
    ASSERT_TRUE(engine) << error;
    auto* ui = engine->subsystem<ks::UiSystem>();
    std::vector<std::string> errors;
    ASSERT_TRUE(engine->scenes().loadNow(s.scene, errors)) << errors.front();
    // The loaded scene runs a few frames before a handler is called on it.
    for (int i = 0; i < 5; ++i)
        engine->frame(1.0 / 60);
    // Order matters: the showroom row opens the level panel first and then selects a level from
    // it. Ten frames after each call let its changes reach the picture.
    for (const auto& c : s.calls) {
        kstest::callHandler(*engine, c);
        for (int i = 0; i < 10; ++i)
            engine->frame(1.0 / 60);
    }
    ks::Image shot = renderer_->readPixels();
    ASSERT_TRUE(shot.valid());
    auto dir = std::filesystem::temp_directory_path() / "kerbside-screens";
    // Does nothing when the directory is already there, so any row can run first or alone.
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ks::writePng(shot, (dir / (std::string(s.name) + ".png")).string(), error)) << error;

    // No frame runs between the read-back and this layout, so the rectangles describe the same
    // state as the picture.
    ui->forceLayout();
    for (const std::string& path : s.keyElements) {
        SCOPED_TRACE(path);
        ks::SceneObject* o = engine->find(path);
        ASSERT_NE(o, nullptr) << "not shown";
        auto* rt = o->getComponent<ks::RectTransform>();
        auto* img = o->getComponent<ks::UiImage>();
        ASSERT_TRUE(rt && img);
        ks::Rect r = rt->screenRect();
        // A point inside the element, off its centred label.
        int x = static_cast<int>(r.x + r.w * 0.22f), y = static_cast<int>(r.y + r.h * 0.5f);
        // An element laid out off the screen fails here, before its position is used to index the
        // pixels.
        ASSERT_TRUE(x >= 0 && x < shot.width && y >= 0 && y < shot.height);
        // Flips y to a picture row: in a 720-row picture, y 0 is row 719.
        const std::uint8_t* p = shot.pixel(x, shot.height - 1 - y);
        const ks::Color c = img->color;
        // Each channel may differ by 45 of 255, which leaves room for blending: a colour component
        // of 0.5 expects 127.5 and accepts 83 to 172.
        EXPECT_NEAR(p[0], c.r * 255, 45);
        EXPECT_NEAR(p[1], c.g * 255, 45);
        EXPECT_NEAR(p[2], c.b * 255, 45);
    }
    // A finished screen is not a flat fill: it has many distinct colours.
    EXPECT_GT(distinctColours(shot, 0, 0, shot.width, shot.height), 60);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, FrontEndScreens,
    ::testing::Values(Screen{"boot", "Boot", {}, {"Canvas/Start"}},
                      Screen{"main",
                             "MainMenu",
                             {},
                             {"Canvas/MainPanel/Play", "Canvas/MainPanel/Exit", "Canvas/MainPanel/LevelMap"}},
                      Screen{
                          "settings", "MainMenu", {"Mainmenu.settingsbtn"}, {"Canvas/SettingsPanel/Window"}},
                      Screen{"levels",
                             "MainMenu",
                             {"Mainmenu.playbutton"},
                             {"Canvas/LevelPanel/Back", "Canvas/LevelPanel/Unlock"}},
                      Screen{"showroom",
                             "MainMenu",
                             {"Mainmenu.playbutton", "lvlselection.onselect"},
                             {"Canvas/ShowroomPanel/Drive", "Canvas/ShowroomPanel/Back"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
#endif

// The finished look, in a real (offscreen) window at 1280x720, at a phone's 2400x1080 and at 4:3: the menu,
// the settings, the showroom, the tower-defence title, board and panels and the loading screen each show
// their key elements in their own colours, and button edges are sharp at the button's real size (the step
// from border to background spans at most 2 pixels). The pictures are kept (KS_SHOT_DIR, else a temporary
// folder) for a person to look at; docs/style.md shows them.
#ifdef KS_HAVE_WINDOW
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "backends/gles/gles_renderer.h"
#include "backends/sdl/sdl_window.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "support/tap_element.h"
#include "support/windowed_engine.h"

namespace {

struct Element {
    const char* path;
    std::optional<ks::Color> colour = std::nullopt; // none: the Image's own colour
};
struct Screen {
    const char* name;
    const char* scene;
    std::vector<std::string> calls;
    std::vector<Element> keys;
    std::vector<const char*> sharp; // buttons whose left edge must be crisp
};
struct Shot {
    Screen screen;
    int w, h;
};
void PrintTo(const Shot& s, std::ostream* os) {
    *os << s.screen.name << " at " << s.w << "x" << s.h;
}

constexpr ks::Color kCard{0x1c / 255.0f, 0x25 / 255.0f, 0x41 / 255.0f, 1};

// "Type.Handler(arg)" calls the handler on the scene's first such component; "press PATH" presses and
// releases the pointer on that UI element, as a player would.
void call(ks::Engine& engine, const std::string& text) {
    if (text.rfind("press ", 0) == 0) return kstest::tapElement(engine, text.substr(6));
    kstest::callHandler(engine, text);
}

float luminance(const ks::Image& shot, int x, int yFromBottom) {
    const std::uint8_t* p = shot.pixel(x, shot.height - 1 - yFromBottom);
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
}

// How many pixels lie part-way along the step from what is behind an element to its border, on a row
// across its left edge: grown from the steepest pixel-to-pixel change towards the larger neighbour,
// the fewest neighbouring changes that make four fifths of the whole step, less one. A crisp edge has
// none or one; a stretched, unsliced picture's blurred edge many. Summing changes rather than reading
// shades keeps a textured backdrop's speckle out of the count.
int edgeSpan(const ks::Image& shot, const ks::Rect& r) {
    const int y = static_cast<int>(r.y + r.h * 0.5f);
    const int x0 = static_cast<int>(r.x) - 8, x1 = static_cast<int>(r.x) + 10;
    const float step = luminance(shot, x1, y) - luminance(shot, x0, y);
    if (std::fabs(step) < 30) return -1; // no edge to measure
    const auto rise = [&](int x) { return (luminance(shot, x + 1, y) - luminance(shot, x, y)) / step; };
    int from = x0;
    for (int x = x0; x < x1; ++x)
        if (rise(x) > rise(from)) from = x;
    int to = from;
    float covered = rise(from);
    while (covered < 0.8f && (from > x0 || to + 1 < x1)) {
        const bool left = to + 1 >= x1 || (from > x0 && rise(from - 1) > rise(to + 1));
        covered += left ? rise(--from) : rise(++to);
    }
    return to - from;
}

class Screenshots : public ::testing::TestWithParam<Shot> {};

TEST_P(Screenshots, ShowTheKeyElementsWithSharpEdges) {
    const Shot shot = GetParam();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = ks::SdlWindow::open("screenshots", shot.w, shot.h, error);
    if (!window) GTEST_SKIP() << "no offscreen window here: " << error;
    auto renderer = ks::makeGlesRenderer();
    ASSERT_TRUE(renderer);
    auto engine = kstest::windowedEngine(*renderer, shot.w, shot.h, error);
    ASSERT_TRUE(engine) << error;
    auto* ui = engine->subsystem<ks::UiSystem>();
    std::vector<std::string> errors;
    ASSERT_TRUE(engine->scenes().loadNow(shot.screen.scene, errors));
    // Past the fade-in before anything is opened: a pause stops game time, and the fade with it.
    for (int i = 0; i < (shot.screen.calls.empty() ? 5 : 90); ++i)
        engine->frame(1.0 / 60);
    for (const auto& c : shot.screen.calls) {
        call(*engine, c);
        for (int i = 0; i < 5; ++i)
            engine->frame(1.0 / 60);
    }
    for (int i = 0; i < 90; ++i) // past any fade-in
        engine->frame(1.0 / 60);
    ks::Image image = renderer->readPixels();
    ASSERT_TRUE(image.valid());
    const char* dirEnv = std::getenv("KS_SHOT_DIR");
    const auto dir = dirEnv ? std::filesystem::path(dirEnv)
                            : std::filesystem::temp_directory_path() / "kerbside-style-screens";
    std::filesystem::create_directories(dir);
    const std::string file =
        std::string(shot.screen.name) + "_" + std::to_string(shot.w) + "x" + std::to_string(shot.h) + ".png";
    EXPECT_TRUE(ks::writePng(image, (dir / file).string(), error)) << error;

    ui->forceLayout();
    for (const Element& k : shot.screen.keys) {
        SCOPED_TRACE(k.path);
        ks::SceneObject* obj = engine->find(k.path);
        ASSERT_NE(obj, nullptr) << "not shown";
        ks::Rect r = obj->getComponent<ks::RectTransform>()->screenRect();
        ASSERT_GE(r.x, 0);
        ASSERT_LE(r.xMax(), shot.w);
        const ks::Color c = k.colour ? *k.colour : obj->getComponent<ks::UiImage>()->color;
        // A point inside the element, off its centred label.
        const int x = static_cast<int>(r.x + r.w * 0.12f), y = static_cast<int>(r.y + r.h * 0.5f);
        const std::uint8_t* p = image.pixel(x, image.height - 1 - y);
        EXPECT_NEAR(p[0], c.r * 255, 40);
        EXPECT_NEAR(p[1], c.g * 255, 40);
        EXPECT_NEAR(p[2], c.b * 255, 40);
    }
    for (const char* path : shot.screen.sharp) {
        SCOPED_TRACE(path);
        ks::SceneObject* obj = engine->find(path);
        ASSERT_NE(obj, nullptr);
        const int span = edgeSpan(image, obj->getComponent<ks::RectTransform>()->screenRect());
        EXPECT_GE(span, 0) << "no edge between the button and what lies behind it";
        EXPECT_LE(span, 2) << "a soft edge";
    }
    EXPECT_EQ(renderer->lastError(), "");
}

const Screen kMenu{"menu",
                   "MainMenu",
                   {},
                   {{"Canvas/MainPanel/Play"}, {"Canvas/MainPanel/Modes"}, {"Canvas/MainPanel/Exit"}},
                   {"Canvas/MainPanel/Play", "Canvas/MainPanel/Exit"}};
const Screen kSettings{
    "settings",
    "MainMenu",
    {"Mainmenu.settingsbtn"},
    {{"Canvas/SettingsPanel/Window/Close"}, {"Canvas/SettingsPanel/Window/HowToPlayButton"}},
    {"Canvas/SettingsPanel/Window/Close", "Canvas/SettingsPanel/Window/HowToPlayButton"}};
const Screen kShowroom{"showroom",
                       "MainMenu",
                       {"Mainmenu.playbutton", "lvlselection.onselect"},
                       {{"Canvas/ShowroomPanel/Drive"}, {"Canvas/ShowroomPanel/Card", kCard}},
                       {"Canvas/ShowroomPanel/Drive"}};
const Screen kBoard{"td_board",
                    "MainLevel",
                    {},
                    {{"Canvas/Shop/Standard"}, {"Canvas/Shop/Laser"}, {"Canvas/HUD/TimerCard", kCard}},
                    {"Canvas/Shop/Standard"}};

const Screen kHowToPlay{"how_to_play",
                        "MainMenu",
                        {"Mainmenu.settingsbtn", "press Canvas/SettingsPanel/Window/HowToPlayButton"},
                        {{"Canvas/HowToPlay/Window", kCard}, {"Canvas/HowToPlay/Window/Back"}},
                        {"Canvas/HowToPlay/Window/Back"}};
const Screen kLevelSelect{"level_select",
                          "MainMenu",
                          {"Mainmenu.playbutton"},
                          {{"Canvas/LevelPanel/Unlock"}, {"Canvas/LevelPanel/Back"}},
                          {"Canvas/LevelPanel/Unlock", "Canvas/LevelPanel/Home"}};
const Screen kModes{"game_modes",
                    "MainMenu",
                    {"PanelSwitch.Switch"}, // the first switch in the scene: GAME MODES
                    {{"Canvas/ModeSelection/Window/Classic"}, {"Canvas/ModeSelection/Window/Challenge"}},
                    {"Canvas/ModeSelection/Window/Classic", "Canvas/ModeSelection/Window/Challenge"}};
const Screen kLevelMap{"level_map",
                       "LevelButtons",
                       {},
                       {{"Canvas/Levels/Level1"}, {"Canvas/Back"}},
                       {"Canvas/Levels/Level1", "Canvas/Back"}};
const Screen kTitle{"td_title",
                    "TDTitle",
                    {},
                    {{"Canvas/Back"}, {"Canvas/Play"}, {"Canvas/Quit"}},
                    {"Canvas/Back", "Canvas/Play", "Canvas/Quit"}};
const Screen kGameOver{
    "td_game_over",
    "MainLevel",
    {"GameManager.EndGame"},
    {{"Canvas/GameOver/Window", kCard}, {"Canvas/GameOver/Retry"}, {"Canvas/GameOver/Menu"}},
    {"Canvas/GameOver/Retry", "Canvas/GameOver/Menu"}};
const Screen kComplete{"td_complete",
                       "MainLevel",
                       {"GameManager.WinLevel"},
                       {{"Canvas/LevelComplete/Window", kCard}, {"Canvas/LevelComplete/Continue"}},
                       {"Canvas/LevelComplete/Continue", "Canvas/LevelComplete/Menu"}};
// Paused on the game-over panel: the pause window is the one on top.
const Screen kPauseOverResult{
    "td_pause_over_game_over",
    "MainLevel",
    {"GameManager.EndGame", "PauseMenu.Toggle"},
    {{"Canvas/Pause/Window", kCard}, {"Canvas/Pause/Continue"}, {"Canvas/Pause/Retry"}},
    {"Canvas/Pause/Continue", "Canvas/Pause/Menu"}};

const Screen kLoading{"loading", "Loading", {}, {{"Canvas/Track/Fill"}}, {}};

std::vector<Shot> shots() {
    std::vector<Shot> out;
    for (const Screen& s : {kMenu, kSettings, kHowToPlay, kLevelSelect, kModes, kShowroom, kLevelMap, kBoard,
                            kTitle, kGameOver, kComplete, kPauseOverResult, kLoading})
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{800, 600}})
            out.push_back({s, w, h});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Look, Screenshots, ::testing::ValuesIn(shots()), [](const auto& info) {
    return std::string(info.param.screen.name) + "_" + std::to_string(info.param.w) + "x" +
           std::to_string(info.param.h);
});

} // namespace
#endif

// The driving game's own screens as a player sees them: the game in an offscreen window at a phone's
// and a laptop's shape, one picture each, checked where the HUD and the complete panel must be. The
// pictures are left in the test temp folder (gameplay_*.png) for a person to judge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/render/image.h"
#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;

struct Shape {
    int w, h;
};

class GameplayScreens : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    // Runs the gameplay scene for `frames` frames of 1/60 s with `steps` and returns the last frame's
    // picture. A window runs on real time unless told otherwise, and a busy machine would move the car.
    ks::Image shoot(const std::string& name, int frames, const std::string& steps) {
        const Shape s = GetParam();
        const std::string tag = name + "_" + std::to_string(s.w) + "x" + std::to_string(s.h);
        const fs::path dir = tmp_.dir(); // its own folder: other runs of the suite may be shooting at once
        const fs::path png = dir / ("gameplay_" + tag + ".png"), script = dir / (tag + ".json"),
                       log = dir / (tag + ".log"), err = dir / (tag + ".err"),
                       prefs = dir / (tag + ".sqlite");
        fs::remove(prefs);
        std::ofstream(script) << R"({"steps": [)" << steps << "]}";
        const int rc = kstest::runKerbside(
            "--scene Gameplay --frames " + std::to_string(frames) + " --dt 0.0166666667 --width " +
                std::to_string(s.w) + " --height " + std::to_string(s.h) + " --input " + script.string() +
                " --prefs " + prefs.string() + " --log " + log.string() + " --screenshot " + png.string(),
            err);
        EXPECT_EQ(rc, 0) << kstest::readAll(err);
        // Whatever the log says beyond the missing sound card is a fault.
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            if (line.find("sound") == std::string::npos && line.rfind("[info]", 0) != 0)
                ADD_FAILURE() << line;
        std::string error;
        auto image = ks::readPng(png.string(), error);
        if (!image) {
            ADD_FAILURE() << error;
            return {};
        }
        EXPECT_EQ(image->width, s.w);
        EXPECT_EQ(image->height, s.h);
        return *image;
    }

    // Canvas units (720 high, x from the left, y from the top) to pixels.
    float scale() const { return GetParam().h / 720.0f; }

    // How many pixels of a box (canvas units, from the top-left) pass `test`.
    int count(const ks::Image& img, float x, float y, float w, float h,
              const std::function<bool(int, int, int)>& test) const {
        const float k = scale();
        int n = 0;
        for (int py = static_cast<int>(y * k); py < static_cast<int>((y + h) * k); ++py)
            for (int px = static_cast<int>(x * k); px < static_cast<int>((x + w) * k); ++px) {
                if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
                const std::uint8_t* p = img.pixel(px, py);
                n += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        return n;
    }
    int area(float w, float h) const { return static_cast<int>(w * scale()) * static_cast<int>(h * scale()); }
    float width() const { return GetParam().w / scale(); } // the screen's width in canvas units

    static bool near(int r, int g, int b, int R, int G, int B, int tol = 24) {
        return std::abs(r - R) <= tol && std::abs(g - G) <= tol && std::abs(b - B) <= tol;
    }
    static bool white(int r, int g, int b) { return r > 225 && g > 225 && b > 225; }
    kstest::TempAssets tmp_;
};

// Holding the accelerator lightly from the start: the dashboard reads a speed in white on its navy card with
// D on the green gear box, and the framed minimap shows the blue parking sign and orange obstacles.
TEST_P(GameplayScreens, TheHudShowsSpeedGearAndTheMinimap) {
    const ks::Image img = shoot("hud", 60, R"({"frame": 2, "axis": "Vertical", "value": 0.3})");
    if (img.width == 0) return;
    const float cx = width() / 2;
    // Dashboard: 232 x 88 at the bottom centre, 24 up; the speed's digits on its left, the gear box right.
    const float top = 720 - 24 - 88;
    EXPECT_GT(count(img, cx - 116 + 8, top + 8, 120, 72,
                    [](int r, int g, int b) { return near(r, g, b, 28, 37, 65, 14); }),
              area(120, 72) / 4)
        << "the dashboard's navy card";
    EXPECT_GT(count(img, cx - 110, top + 8, 120, 72, white), area(120, 72) / 40) << "the speed's digits";
    EXPECT_GT(count(img, cx + 80 - 28, top + 44 - 28, 56, 56,
                    [](int r, int g, int b) { return near(r, g, b, 42, 157, 143); }),
              area(56, 56) / 3)
        << "the gear box in the drive colour";
    EXPECT_GT(count(img, cx + 80 - 20, top + 44 - 20, 40, 40, white), area(40, 40) / 20) << "the gear letter";
    // Minimap: 240 square at 24, 24; its slate frame, the parking sign, the obstacles.
    EXPECT_GT(count(img, 24, 24, 240, 5, [](int r, int g, int b) { return near(r, g, b, 58, 80, 107, 20); }),
              area(200, 5) / 2)
        << "the map's frame";
    EXPECT_GT(
        count(img, 32, 32, 224, 224, [](int r, int g, int b) { return near(r, g, b, 58, 134, 255, 30); }),
        area(10, 10))
        << "the bay's parking sign";
    const int orange =
        count(img, 32, 32, 224, 224, [](int r, int g, int b) { return near(r, g, b, 244, 140, 6, 30); });
    EXPECT_GT(orange, area(6, 6)) << "obstacles at a readable size";
    EXPECT_LT(orange, area(224, 224) / 4) << "the map reads as a map, not flooded by one huge obstacle";
}

// The complete panel stands on the right as a navy card; the earned star is gold and the rest dim.
// Completing by the controller's handler earns the one star of a completed level without a judged entry.
TEST_P(GameplayScreens, TheCompletePanelLightsTheEarnedStars) {
    const ks::Image img = shoot("complete", 150, R"({"frame": 20, "call": "GameController.GameComplete"})");
    if (img.width == 0) return;
    // The card: 480 x 470, its right edge 27 from the screen's, centred in height.
    const float cardX = width() - 27 - 480, cardTop = 360 - 235, cardCx = cardX + 240;
    EXPECT_GT(count(img, cardX + 40, cardTop + 300, 400, 60,
                    [](int r, int g, int b) { return near(r, g, b, 28, 37, 65, 10); }),
              area(400, 60) / 2)
        << "the navy card";
    EXPECT_GT(count(img, cardCx - 200, cardTop + 24, 400, 56, white), area(400, 56) / 30) << "the title";
    auto gold = [](int r, int g, int b) { return r > 200 && g > 110 && g < 235 && b < 120; };
    auto dim = [](int r, int g, int b) { return near(r, g, b, 58, 80, 107, 16); };
    const float starsY = cardTop + 140 + 60;
    EXPECT_GT(count(img, cardCx - 124 - 40, starsY - 34, 80, 80, gold), area(80, 80) / 5)
        << "the first star lit";
    EXPECT_GT(count(img, cardCx + 124 - 40, starsY - 34, 80, 80, dim), area(80, 80) / 6)
        << "the third star dim";
    EXPECT_LT(count(img, cardCx + 124 - 40, starsY - 34, 80, 80, gold), area(80, 80) / 50);
}

// Full throttle into level 5's cones: the failed card on the right says what was hit in white under its
// title, and the car that hit it stays in shot on the left (its yellow body, not empty road).
TEST_P(GameplayScreens, TheFailedPanelNamesTheCauseBesideTheCar) {
    const ks::Image img = shoot("failed", 240,
                                R"({"frame": 0, "set_pref": "LVL_Current", "int": 4},)"
                                R"({"frame": 2, "axis": "Vertical", "value": 1.0})");
    if (img.width == 0) return;
    // The card: 480 x 340, its right edge 27 from the screen's, 12 below the middle.
    const float cardX = width() - 27 - 480, cardTop = 360 + 12 - 170, cardCx = cardX + 240;
    EXPECT_GT(count(img, cardX + 40, cardTop + 200, 400, 40,
                    [](int r, int g, int b) { return near(r, g, b, 28, 37, 65, 10); }),
              area(400, 40) / 2)
        << "the navy card";
    EXPECT_GT(count(img, cardCx - 200, cardTop + 20, 400, 56, white), area(400, 56) / 30) << "the title";
    EXPECT_GT(count(img, cardCx - 200, cardTop + 84, 400, 44, white), area(400, 44) / 40)
        << "the cause under the title";
    EXPECT_GT(count(img, cardX + 20, cardTop + 20, 56, 56,
                    [](int r, int g, int b) { return near(r, g, b, 230, 57, 70, 40); }),
              area(56, 56) / 20)
        << "the red cross";
    auto yellow = [](int r, int g, int b) { return r > 150 && g > 110 && b < 90 && r > b + 80; };
    EXPECT_GT(count(img, 0, 0, cardX, 720, yellow), area(cardX, 720) / 100) << "the car beside the card";
}

INSTANTIATE_TEST_SUITE_P(Shapes, GameplayScreens, ::testing::Values(Shape{1280, 720}, Shape{2400, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

} // namespace

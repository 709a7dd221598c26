// The spawn view of shipped levels, rendered by the game at a phone's and a desktop's size: the bay's
// gold outline and beacon are in sight ahead of the car before it moves. The pictures are left in the
// test temp directory for a person to judge.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/image.h"
#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

struct SpawnView {
    int level; // 0-based
    int width, height;
};

class BaySpawnView : public ::testing::TestWithParam<SpawnView> {
protected:
    // Pixels of the bay's gold in the middle of the screen (clear of the map, the label and the
    // controls): the unlit outline, its fill and the beacon are drawn in it.
    static int goldPixels(const ks::Image& image) {
        int n = 0;
        for (int y = image.height * 12 / 100; y < image.height * 72 / 100; ++y)
            for (int x = image.width * 25 / 100; x < image.width * 75 / 100; ++x) {
                const std::uint8_t* p = image.pixel(x, y);
                n += p[0] > 225 && p[1] > 160 && p[1] < 205 && p[2] < 70;
            }
        return n;
    }
    ks::Image shoot(const SpawnView& v, const std::string& name) {
        const std::filesystem::path dir = tmp_.dir(); // its own folder: other runs may be shooting at once
        const std::filesystem::path script = dir / (name + ".json"), png = dir / (name + ".png");
        // Driven in the blue sedan: the yellow compact's paint is the bay's gold where the sun or a warm sky
        // lights it, and would be counted in place of the bay.
        std::ofstream(script) << R"({"steps": [{"frame": 0, "set_pref": "STR_CRNTGUN", "int": 1},)"
                              << R"( {"frame": 0, "set_pref": "LVL_Current", "int": )" << v.level << "}]}";
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const int rc = kstest::runKerbside(
            "--scene Gameplay --frames 40 --dt 0.0166666667 --assets " + std::string(KS_SOURCE_ASSETS) +
                " --input " + script.string() + " --prefs " + (dir / (name + ".prefs")).string() +
                " --screenshot " + png.string() + " --width " + std::to_string(v.width) + " --height " +
                std::to_string(v.height),
            dir / (name + ".err"));
        EXPECT_EQ(rc, 0) << kstest::readAll(dir / (name + ".err"));
        std::string error;
        auto image = ks::readPng(png.string(), error);
        if (!image) {
            ADD_FAILURE() << error;
            return ks::Image::filled(1, 1, 0, 0, 0);
        }
        EXPECT_EQ(image->width, v.width);
        EXPECT_EQ(image->height, v.height);
        return *image;
    }
    kstest::TempAssets tmp_;
};

TEST_P(BaySpawnView, TheBayIsInSightFromTheSpawnPoint) {
    const SpawnView v = GetParam();
    const std::string name = "bay_spawn_level" + std::to_string(v.level + 1) + "_" + std::to_string(v.width);
    const int area = v.width * v.height;
    // Nothing else in the middle of the view is this gold (cones are a deeper orange, the yard's yellow
    // containers a duller one, the gold buttons sit on panels that are closed): a bay behind the car or
    // out of sight leaves none. A near bay shows hundreds of pixels; level 25's, 60 m down a slalom with
    // its arrow behind the countdown, about 40 at 1280x720 and 19 at 2400x1080.
    const int seen = goldPixels(shoot(v, name));
    EXPECT_GT(seen, area / 200000) << name;
}

INSTANTIATE_TEST_SUITE_P(Levels, BaySpawnView,
                         ::testing::Values(SpawnView{0, 1280, 720}, SpawnView{0, 2400, 1080},
                                           SpawnView{3, 1280, 720}, SpawnView{8, 2400, 1080},
                                           SpawnView{16, 1280, 720}, SpawnView{24, 2400, 1080}),
                         [](const ::testing::TestParamInfo<SpawnView>& i) {
                             return "Level" + std::to_string(i.param.level + 1) + "_" +
                                    std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

} // namespace

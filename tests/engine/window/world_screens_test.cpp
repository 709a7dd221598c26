// The 3D world as the game draws it, at a desktop's 1280x720 and a phone's 2400x1080: each of the five
// cars on the showroom's turntable shows its own paint (the model's painted material takes the
// renderer's colour) beside its dark glass, and the spawn view of a level in each setting shows that
// setting's sky; the showcase yard shows the forklift and, after key 3, the truck. The pictures are kept
// (KS_SHOT_DIR, else the test's folder) for a person to judge; docs/style.md shows some of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/image.h"
#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

struct Shot {
    const char* name;
    std::string scene, steps; // the input script's steps
    int width, height;
    int frames = 70; // the switcher's camera takes a second or two to swing round to another vehicle
};

class WorldScreens : public ::testing::TestWithParam<Shot> {
protected:
    ks::Image shoot(const Shot& s) {
        const std::filesystem::path dir = tmp_.dir();
        const std::string file =
            std::string(s.name) + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
        const std::filesystem::path script = dir / (file + ".json"), png = dir / (file + ".png");
        std::ofstream(script) << R"({"steps": [)" << s.steps << "]}";
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const int rc = kstest::runKerbside(
            "--scene " + s.scene + " --frames " + std::to_string(s.frames) + " --dt 0.0166666667 --assets " +
                std::string(KS_SOURCE_ASSETS) + " --input " + script.string() + " --prefs " +
                (dir / (file + ".prefs")).string() + " --screenshot " + png.string() + " --width " +
                std::to_string(s.width) + " --height " + std::to_string(s.height),
            dir / (file + ".err"));
        EXPECT_EQ(rc, 0) << kstest::readAll(dir / (file + ".err"));
        if (const char* keep = std::getenv("KS_SHOT_DIR")) {
            std::filesystem::create_directories(keep);
            std::filesystem::copy_file(png, std::filesystem::path(keep) / ("world_" + file + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        std::string error;
        auto image = ks::readPng(png.string(), error);
        if (!image) {
            ADD_FAILURE() << error;
            return ks::Image::filled(1, 1, 0, 0, 0);
        }
        EXPECT_EQ(image->width, s.width);
        EXPECT_EQ(image->height, s.height);
        return *image;
    }
    // Pixels in the middle of the picture (x and y in percent) whose hue is that of `hex` at any
    // brightness above a shadow's: the paint in sun and in shade.
    static int pixelsOfHue(const ks::Image& image, const char* hex, int x0, int x1, int y0, int y1) {
        const int r = std::stoi(std::string(hex + 1, 2), nullptr, 16),
                  g = std::stoi(std::string(hex + 3, 2), nullptr, 16),
                  b = std::stoi(std::string(hex + 5, 2), nullptr, 16);
        const float sum = static_cast<float>(r + g + b);
        int n = 0;
        for (int y = image.height * y0 / 100; y < image.height * y1 / 100; ++y)
            for (int x = image.width * x0 / 100; x < image.width * x1 / 100; ++x) {
                const std::uint8_t* p = image.pixel(x, y);
                const float s = static_cast<float>(p[0] + p[1] + p[2]);
                if (s < 90) continue;
                n += std::abs(p[0] / s - r / sum) < 0.06f && std::abs(p[1] / s - g / sum) < 0.06f &&
                     std::abs(p[2] / s - b / sum) < 0.06f;
            }
        return n;
    }
    kstest::TempAssets tmp_;
};

std::string showroom(int nexts) {
    std::string steps =
        R"({"frame": 1, "call": "Mainmenu.playbutton"}, {"frame": 3, "call": "lvlselection.onselect"})";
    for (int i = 0; i < nexts; ++i)
        steps += R"(, {"frame": )" + std::to_string(5 + 2 * i) + R"(, "call": "vehicleselectin.NextCar"})";
    return steps;
}

std::string level(int index) {
    return R"({"frame": 0, "set_pref": "LVL_Current", "int": )" + std::to_string(index) + "}";
}

const char* const kTruck =
    R"({"frame": 2, "key": "Alpha3", "state": "down"}, {"frame": 4, "key": "Alpha3", "state": "up"})";

const char* const kPaint[] = {"#f4c430", "#2f6fd6", "#2d6a4f", "#d9622b", "#c1121f"};

TEST_P(WorldScreens, ShowsWhatItShould) {
    const Shot s = GetParam();
    const ks::Image image = shoot(s);
    const int area = s.width * s.height;
    const std::string name = s.name;
    if (name.rfind("showroom", 0) == 0) {
        const int car = name.back() - '0';
        // The car fills the turntable's middle: a good share of it is its own paint, and its glass is
        // there too (dark, blue-grey), so the paint did not spread over the whole model.
        EXPECT_GT(pixelsOfHue(image, kPaint[car], 25, 75, 25, 75), area / 250) << name;
        EXPECT_GT(pixelsOfHue(image, "#1e2a36", 25, 75, 25, 75) +
                      pixelsOfHue(image, "#27313d", 25, 75, 25, 75),
                  area / 1000)
            << name;
    } else if (name.rfind("showcase", 0) == 0) {
        // The showcase yard from behind the driven vehicle: the forklift's yellow body and guard at the
        // start, the truck's box trailer with its doors and orange band after key 3, its blue cab beside.
        if (name == "showcase_forklift") {
            EXPECT_GT(pixelsOfHue(image, "#f2b705", 40, 60, 30, 60), area / 3000) << name;
        } else {
            // The trailer's light doors fill the middle of the view, where the yard's tarmac is dark.
            int light = 0, all = 0;
            for (int y = image.height * 40 / 100; y < image.height * 65 / 100; ++y)
                for (int x = image.width * 45 / 100; x < image.width * 55 / 100; ++x, ++all) {
                    const std::uint8_t* p = image.pixel(x, y);
                    light += std::min({p[0], p[1], p[2]}) > 140;
                }
            EXPECT_GT(light, all / 2) << name;
        }
    } else {
        // The sky at the top of the view, clear of the overlay's buttons, is nearest its own setting's
        // of the three as the spawn view shows them: the street's clear blue, the car park's overcast
        // grey, the yard's warm haze.
        const char* names[] = {"street", "car_park", "yard"};
        const int sky[3][3] = {{0x87, 0xb4, 0xeb}, {0x97, 0x9f, 0xa8}, {0xe0, 0xb2, 0x7f}};
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = 0; y < image.height / 60; ++y)
            for (int x = image.width * 31 / 100; x < image.width * 39 / 100; ++x, ++n) {
                const std::uint8_t* p = image.pixel(x, y);
                r += p[0], g += p[1], b += p[2];
            }
        int nearest = 0;
        double best = 1e9;
        for (int k = 0; k < 3; ++k) {
            const double d =
                std::abs(r / n - sky[k][0]) + std::abs(g / n - sky[k][1]) + std::abs(b / n - sky[k][2]);
            if (d < best) best = d, nearest = k;
        }
        EXPECT_EQ(names[nearest], name) << "sky " << r / n << "," << g / n << "," << b / n;
    }
}

INSTANTIATE_TEST_SUITE_P(Shots, WorldScreens,
                         ::testing::Values(Shot{"showroom_compact0", "MainMenu", showroom(0), 1280, 720},
                                           Shot{"showroom_sedan1", "MainMenu", showroom(1), 2400, 1080},
                                           Shot{"showroom_suv2", "MainMenu", showroom(2), 1280, 720},
                                           Shot{"showroom_pickup3", "MainMenu", showroom(3), 2400, 1080},
                                           Shot{"showroom_sports4", "MainMenu", showroom(4), 1280, 720},
                                           Shot{"showroom_sports4", "MainMenu", showroom(4), 2400, 1080},
                                           Shot{"street", "Gameplay", level(2), 1280, 720},
                                           Shot{"car_park", "Gameplay", level(12), 2400, 1080},
                                           Shot{"car_park", "Gameplay", level(12), 1280, 720},
                                           Shot{"yard", "Gameplay", level(24), 1280, 720},
                                           Shot{"yard", "Gameplay", level(24), 2400, 1080},
                                           Shot{"showcase_forklift", "Showcase", "", 1280, 720},
                                           Shot{"showcase_forklift", "Showcase", "", 2400, 1080},
                                           Shot{"showcase_truck", "Showcase", kTruck, 1280, 720, 150},
                                           Shot{"showcase_truck", "Showcase", kTruck, 2400, 1080, 150}),
                         [](const ::testing::TestParamInfo<Shot>& i) {
                             return std::string(i.param.name) + "_" + std::to_string(i.param.width) + "x" +
                                    std::to_string(i.param.height);
                         });

} // namespace

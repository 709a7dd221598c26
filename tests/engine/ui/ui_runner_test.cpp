// The runner's click and click_handler steps, end to end: the built program, headless, on a small
// scene, checked through its dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/sound/test_wav.h"
#include "support/run_kerbside.h"
#include "support/test_engine.h"
#include "ui_scene_json.h"

namespace kstest {
namespace {

using kstest::readAll;

class UiRunner : public ::testing::Test {
protected:
    // Runs the program on the temp assets; returns the exit code.
    int run(const std::string& script, int frames = 12) {
        tmp.write("script.json", script);
        return kstest::runKerbside("--headless --scene Menu --frames " + std::to_string(frames) +
                                       " --input " + (tmp.dir() / "script.json").string() + " --dump " +
                                       (tmp.dir() / "dump.json").string() + " --assets " + tmp.dir().string(),
                                   tmp.dir() / "err");
    }
    nlohmann::json dump() { return kstest::readSceneDump(tmp.dir() / "dump.json"); }
    std::string errors() { return readAll(tmp.dir() / "err"); }
    // The field of the first component of that type on the object at `path`.
    nlohmann::json field(const nlohmann::json& d, const std::string& path, const std::string& type,
                         const std::string& name) {
        for (const auto& o : d["objects"])
            if (o["path"] == path)
                for (const auto& c : o["components"])
                    if (c["type"] == type) return c["fields"][name];
        ADD_FAILURE() << "no " << type << " on " << path;
        return nullptr;
    }

    void SetUp() override {
        writeWav(tmp.dir() / "sounds" / "beep.wav", 0.25f);
        auto setText = [](const char* label, const char* text) {
            return std::string(R"({"target": "Canvas/)") + label +
                   R"(", "handler": "Text.setText", "arg": ")" + text + "\"}";
        };
        std::string labels = R"({"name": "Said", "components": [)" + rect(0, 300, 200, 40) +
                             R"(, {"type": "Text", "fields": {"raycastTarget": false}}]},
            {"name": "Other", "components": [)" +
                             rect(0, 250, 200, 40) +
                             R"(, {"type": "Text", "fields": {"raycastTarget": false}}]})";
        std::string main =
            R"({"name": "Main", "components": [)" + rect(0, 0, 1280, 720) + R"(], "children": [)" +
            button("Play", 0, 0, 200, 80,
                   "[" + setText("Said", "played") +
                       R"(, {"target": "Speaker", "handler": "AudioSource.play"}])") +
            "," +
            button("Locked", 0, -150, 200, 80, "[" + setText("Other", "three") + "]",
                   R"("interactable": false)") +
            "," + button("Open", 300, -150, 200, 80, "[" + setText("Other", "three") + "]") + "]}";
        tmp.scene(
            "Menu",
            "[" + canvas("Canvas", labels + "," + main) +
                R"(, {"name": "Speaker", "components": [{"type": "AudioSource", "fields": {"clip": "beep"}}]}])");
    }

    TempAssets tmp;
};

TEST_F(UiRunner, ClickAndClickHandlerStepsPressTheRealButtons) {
    ASSERT_EQ(run(R"j({"steps": [{"frame": 2, "click": "Canvas/Main/Play"},
                                {"frame": 5, "click_handler": "Text.setText(three)"}]})j"),
              0)
        << errors();
    nlohmann::json d = dump();
    EXPECT_EQ(field(d, "Canvas/Said", "Text", "text"), "played");
    EXPECT_EQ(field(d, "Canvas/Other", "Text", "text"), "three"); // through Open: Locked is not interactable
    ASSERT_EQ(d["sounds"].size(), 1u);
    EXPECT_EQ(d["sounds"][0]["event"], "play");
    EXPECT_EQ(d["sounds"][0]["source"], "Speaker");
    EXPECT_EQ(d["sounds"][0]["clip"], "beep");
    EXPECT_EQ(d["sounds"][0]["frame"], 3); // pressed at frame 2, released (clicked) at frame 3
    EXPECT_EQ(d["sounds"][0]["volume"], 1.0);
}

TEST_F(UiRunner, StepsThatCannotBeCarriedOutAreRefusedWithOneLine) {
    struct Case {
        const char* step;
        const char* says;
    } cases[] = {
        {R"({"frame": 2, "click": "Canvas/Main/Nowhere"})", "no UI element at path"},
        {R"j({"frame": 2, "click_handler": "Text.setText(nobody)"})j", "no live, interactable button"},
        {R"({"frame": 2, "click_handler": "Text.nothing"})", "has no handler"},
        {R"({"frame": 2, "click": "Canvas/Said"})", "nothing at its centre"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(std::string(R"({"steps": [)") + c.step + "]}"), 2) << c.step;
        std::string err = errors();
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

} // namespace
} // namespace kstest

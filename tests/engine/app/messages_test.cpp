// Every refusal is one short line: a path with a line break in it is escaped, and a name of any size
// from a file is cut to a readable length.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/app/input_script.h"
#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;
using kstest::readAll;

TEST(Messages, APathWithALineBreakIsOneEscapedLine) {
    kstest::TempAssets tmp;
    const fs::path dir = tmp.dir();
    const std::string assets = std::string(" --assets ") + KS_SOURCE_ASSETS;
    fs::create_directories(dir / "no\nscenes");
    fs::create_directories(dir / "a\nfolder");
    struct Case {
        const char* name;
        std::string args;
    };
    const std::vector<Case> cases = {
        {"--assets", "--headless --frames 1 --assets '" + (dir / "no\nscenes").string() + "'"},
        {"--input", "--headless --scene Spinning --frames 1 --input '" +
                        (dir / "missing\nscript.json").string() + "'" + assets},
        {"--dump", "--headless --scene Spinning --frames 1 --dump '" +
                       (dir / "gone\nfolder" / "d.json").string() + "'" + assets},
        {"--record",
         "--headless --scene Spinning --frames 1 --record '" + (dir / "a\nfolder").string() + "'" + assets},
    };
    for (const Case& c : cases) {
        EXPECT_NE(kstest::runKerbside(c.args, dir / "err"), 0) << c.name;
        const std::string err = readAll(dir / "err");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
        EXPECT_NE(err.find("\\n"), std::string::npos) << c.name << ": " << err;
    }
}

TEST(Messages, AHugeKeyGivesAShortLine) {
    const std::string key(20 * 1024 * 1024, 'k'); // 20 MB
    {
        kstest::TempAssets assets;
        assets.scene("Huge", R"([{"name": "A", ")" + key + R"(": 1}])");
        auto engine = kstest::makeEngine(assets);
        std::vector<std::string> errors;
        EXPECT_FALSE(engine->scenes().loadNow("Huge", errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_LT(errors[0].size(), 300u);
        EXPECT_NE(errors[0].find("scenes/Huge.json: A: unknown key \"kkk"), std::string::npos)
            << errors[0].substr(0, 300);
        EXPECT_NE(errors[0].find("20971520 bytes"), std::string::npos) << errors[0].substr(0, 300);
    }
    {
        // The same name as an object's name, and an unterminated string the parser stops in.
        kstest::TempAssets assets;
        assets.scene("HugeName", R"([{"name": ")" + key + R"(", "postion": 1}])");
        assets.write("scenes/Cut.json", R"({"objects": [{"name": ")" + key);
        auto engine = kstest::makeEngine(assets);
        for (const char* scene : {"HugeName", "Cut"}) {
            std::vector<std::string> errors;
            EXPECT_FALSE(engine->scenes().loadNow(scene, errors));
            ASSERT_EQ(errors.size(), 1u) << scene;
            EXPECT_LT(errors[0].size(), 700u) << scene << ": " << errors[0].substr(0, 300);
        }
    }
    for (const std::string& script :
         {R"({"steps": [{"frame": 1, ")" + key + R"(": 1, "key": "P"}]})",
          R"({"steps": [{"frame": 1, "key": ")" + key + R"(", "state": "down"}]})",
          R"({")" + key + R"(": 1, "steps": []})"}) {
        ks::InputScript out;
        std::string error;
        EXPECT_FALSE(ks::parseInputScript(script, "huge.json", out, error));
        EXPECT_LT(error.size(), 700u) << error.substr(0, 300);
        EXPECT_EQ(error.rfind("huge.json", 0), 0u) << error.substr(0, 300);
    }
}

} // namespace

// Nesting far deeper than any file we write: every reader of JSON from a file refuses it with one line
// naming the file and the line and column where it goes too deep, and never builds the deep tree (a
// walk over it would overflow the stack).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/app/input_script.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/scene/scene_manager.h"
#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

class Refers : public ks::Component {
public:
    std::vector<ks::Ref<ks::SceneObject>> targets;
};

} // namespace

KS_COMPONENT(Refers) {
    t.field("targets", &Refers::targets);
}

namespace {

std::string nested(std::size_t depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
    std::string s;
    s.reserve(depth * (open.size() + close.size()) + inner.size());
    for (std::size_t i = 0; i < depth; ++i)
        s += open;
    s += inner;
    for (std::size_t i = 0; i < depth; ++i)
        s += close;
    return s;
}

std::string arrays(std::size_t depth) {
    return nested(depth, "[", "", "]");
}

void expectOneDeepLine(const std::vector<std::string>& errors, const std::string& file) {
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0].substr(0, 300));
    EXPECT_NE(errors[0].find(file + ":1:"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("nested deeper than 256 levels"), std::string::npos) << errors[0];
    EXPECT_LT(errors[0].size(), 300u);
}

struct DeepScene {
    const char* name;
    std::string text;
};

TEST(JsonNesting, EveryDeepSceneIsRefusedWithOneLine) {
    const std::vector<DeepScene> cases = {
        {"children", R"({"objects": [)" + nested(17500, R"({"name": "A", "children": [)", "", "]}") + "]}"},
        {"reference",
         R"({"objects": [{"name": "A", "components": [{"type": "Refers", "fields": {"targets": )" +
             arrays(70000) + "}}]}]}"},
        {"settings", R"({"settings": {"deep": )" + arrays(1000000) + R"(}, "objects": []})"},
        {"unknown key",
         R"({"objects": [{"name": "A", "extra": )" + nested(200000, R"({"a": )", "1", "}") + "}]}"},
    };
    for (const DeepScene& c : cases) {
        SCOPED_TRACE(c.name);
        kstest::TempAssets assets;
        assets.write("scenes/Deep.json", c.text);
        auto engine = kstest::makeEngine(assets);
        std::vector<std::string> errors;
        EXPECT_FALSE(engine->scenes().loadNow("Deep", errors));
        expectOneDeepLine(errors, "scenes/Deep.json");
    }
}

TEST(JsonNesting, TheLimitLeavesRoomForEveryRealFileAndStopsJustPastIt) {
    kstest::TempAssets assets;
    // 256 levels in all: the settings object is the second.
    assets.write("scenes/AtLimit.json", R"({"settings": {"deep": )" + arrays(254) + R"(}, "objects": []})");
    assets.write("scenes/PastLimit.json", R"({"settings": {"deep": )" + arrays(255) + R"(}, "objects": []})");
    // Brackets inside strings are text, not nesting.
    assets.write("scenes/InStrings.json",
                 R"({"settings": {"text": ")" + std::string(5000, '[') + R"(\"{"}, "objects": []})");
    auto engine = kstest::makeEngine(assets);
    std::vector<std::string> errors;
    EXPECT_TRUE(engine->scenes().loadNow("AtLimit", errors)) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(engine->scenes().loadNow("InStrings", errors)) << (errors.empty() ? "" : errors[0]);
    EXPECT_FALSE(engine->scenes().loadNow("PastLimit", errors));
    ASSERT_EQ(errors.size(), 1u);
    // Line and column of the bracket that opens level 257.
    EXPECT_NE(errors[0].find("scenes/PastLimit.json:1:" + std::to_string(22 + 255) + ":"), std::string::npos)
        << errors[0];
}

TEST(JsonNesting, ADeepTemplateIsRefusedWhereTheSceneUsesIt) {
    kstest::TempAssets assets;
    assets.write("templates/Deep.json", R"({"name": "T", "children": [)" +
                                            nested(20000, R"({"name": "A", "children": [)", "", "]}") + "]}");
    assets.scene("UsesDeep", R"([{"name": "Copy", "template": "Deep"}])");
    auto engine = kstest::makeEngine(assets);
    std::vector<std::string> errors;
    EXPECT_FALSE(engine->scenes().loadNow("UsesDeep", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("templates/Deep.json:1:"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("nested deeper than 256 levels"), std::string::npos) << errors[0];
    errors.clear();
    EXPECT_FALSE(engine->scenes().checkTemplate("Deep", errors));
    EXPECT_EQ(errors.size(), 1u);
}

TEST(JsonNesting, ADeepBuildListEntryIsOneErrorAndNoCrash) {
    kstest::TempAssets assets;
    assets.scene("First", "[]");
    assets.write("scenes/build.json", R"({"scenes": ["First", )" + arrays(100000) + "]}");
    auto engine = kstest::makeEngine(assets);
    EXPECT_FALSE(engine->scenes().sceneNameAt(0)); // the list as a whole cannot be read
    std::vector<std::string> errorLines;
    for (const auto& l : engine->log().lines())
        if (l.level == ks::LogLevel::Error) errorLines.push_back(l.text);
    ASSERT_EQ(errorLines.size(), 1u);
    EXPECT_NE(errorLines[0].find("build.json:1:"), std::string::npos) << errorLines[0];
    EXPECT_NE(errorLines[0].find("nested deeper than 256 levels"), std::string::npos) << errorLines[0];

    // --check-scenes reads the same list: one problem, and the other scenes are still checked.
    const auto out = assets.dir() / "out";
    const std::string cmd = std::string(KS_KERBSIDE_EXE) + " --check-scenes --assets " +
                            assets.dir().string() + " >" + out.string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    const std::string text = kstest::readAll(out);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text.substr(0, 2000);
    EXPECT_NE(text.find("build.json:1:"), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find("checked 1 scenes and 0 templates: 1 problem"), std::string::npos)
        << text.substr(0, 2000);
}

TEST(JsonNesting, ADeepInputScriptStepIsRefusedWithOneLine) {
    for (const std::string& text :
         {R"({"steps": [{"frame": 1, "key": "P", "state": "down", "extra": )" + arrays(200000) + "}]}",
          R"({"steps": [{"frame": 1, "set_pref": "K", "string": )" + nested(200000, R"({"a": )", "1", "}") +
              "}]}"}) {
        ks::InputScript script;
        std::string error;
        EXPECT_FALSE(ks::parseInputScript(text, "deep.json", script, error));
        expectOneDeepLine({error}, "deep.json");
    }
}

} // namespace

namespace {

// Templates that use one another: each file is shallow, but the chain is refused past 32 so the
// objects it would make stay within a walk the stack can take.
TEST(JsonNesting, ALongChainOfTemplatesIsRefused) {
    kstest::TempAssets assets;
    const int chain = 200;
    for (int i = 0; i < chain; ++i)
        assets.write("templates/T" + std::to_string(i) + ".json",
                     i + 1 < chain ? R"({"name": "N", "children": [{"name": "C", "template": "T)" +
                                         std::to_string(i + 1) + R"("}]})"
                                   : R"({"name": "N"})");
    assets.scene("Chain", R"([{"name": "Top", "template": "T0"}])");
    auto engine = kstest::makeEngine(assets);
    std::vector<std::string> errors;
    EXPECT_FALSE(engine->scenes().loadNow("Chain", errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("more than 32 deep"), std::string::npos) << errors[0];
    // A chain within the limit loads.
    assets.scene("Short", R"([{"name": "Top", "template": "T180"}])");
    EXPECT_EQ(kstest::load(*engine, "Short"), "");
}

} // namespace

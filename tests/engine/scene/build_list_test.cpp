// Entries of the build list that are not scene names: each is one error line, in a run and in
// --check-scenes, and keeps its slot so the build indices after it do not move.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/scene/scene_manager.h"
#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

const std::string kLongName(1000, 'n');

void writeBadList(const kstest::TempAssets& assets) {
    assets.scene("First", "[]");
    assets.scene("Last", R"([{"name": "Here"}])");
    assets.write("scenes/build.json",
                 R"({"scenes": ["First", "../Boot", 5, null, ")" + kLongName + R"(", "Last"]})");
}

TEST(BuildList, EachBadEntryIsOneLineAndTheIndicesAfterItStay) {
    kstest::TempAssets assets;
    writeBadList(assets);
    auto engine = kstest::makeEngine(assets);
    EXPECT_EQ(engine->scenes().sceneNameAt(0), "First");
    EXPECT_EQ(engine->scenes().sceneNameAt(5), "Last"); // not 1: nothing shifts down
    for (int empty : {1, 2, 3, 4})
        EXPECT_FALSE(engine->scenes().sceneNameAt(empty)) << empty;
    EXPECT_EQ(engine->scenes().buildIndexOf("Last"), 5);
    EXPECT_EQ(engine->scenes().buildIndexOf(""), -1);

    std::vector<std::string> errors;
    for (const auto& l : engine->log().lines())
        if (l.level == ks::LogLevel::Error) errors.push_back(l.text);
    ASSERT_EQ(errors.size(), 4u); // each reported once, however often the list is read
    const char* shown[] = {"scenes[1]: \"../Boot\"", "scenes[2]: 5", "scenes[3]: null", "scenes[4]: \"nnnn"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NE(errors[i].find("build.json: "), std::string::npos) << errors[i];
        EXPECT_NE(errors[i].find(shown[i]), std::string::npos) << errors[i];
        EXPECT_NE(errors[i].find("is not a scene name"), std::string::npos) << errors[i];
        EXPECT_LT(errors[i].size(), 400u) << "the 1000-character name is cut in the message";
    }

    // A load by the index of an empty slot is refused like any index with no scene.
    engine->scenes().load(2);
    engine->frame(0.01);
    EXPECT_NE(engine->log().lines().back().text.find("build index 2"), std::string::npos);
}

TEST(BuildList, CheckScenesCountsEveryBadEntry) {
    kstest::TempAssets assets;
    writeBadList(assets);
    const auto out = assets.dir() / "out";
    const std::string cmd = std::string(KS_KERBSIDE_EXE) + " --check-scenes --assets " +
                            assets.dir().string() + " >" + out.string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    const std::string text = kstest::readAll(out);
    EXPECT_NE(text.find(": 4 problems"), std::string::npos) << text.substr(0, 2000);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text.substr(0, 2000);
    EXPECT_NE(text.find("scenes[1]: \"../Boot\" is not a scene name"), std::string::npos)
        << text.substr(0, 2000);
}

} // namespace

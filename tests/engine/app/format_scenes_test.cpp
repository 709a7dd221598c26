// `kerbside --format-scenes [--check]` over an assets folder: which files it covers, what it rewrites,
// what it only names, and the file it refuses and leaves alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

class FormatScenes : public ::testing::Test {
protected:
    // Runs the command; its printed lines go to `out`.
    int run(const std::string& args) {
        const std::string cmd = std::string(KS_KERBSIDE_EXE) + " " + args + " --assets " +
                                assets.dir().string() + " >" + (assets.dir() / "out").string() + " 2>&1";
        const int rc = std::system(cmd.c_str());
        out = kstest::readAll(assets.dir() / "out");
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string file(const std::string& rel) { return kstest::readAll(assets.dir() / rel); }

    kstest::TempAssets assets;
    std::string out;
};

const char* kStyled =
    "{\n  \"objects\": [\n    {\n      \"name\": \"A\",\n      \"position\": [0, 1.5, 2]\n    }\n  ]\n}\n";
const char* kMessy = R"({"objects":[{"name":"A","position":[0,1.5,2]}]})";

TEST_F(FormatScenes, CheckNamesEachFileOutOfStyleAndChangesNothing) {
    assets.write("scenes/build.json", "{\n  \"scenes\": [\n    \"Good\"\n  ]\n}\n");
    assets.write("scenes/Good.json", kStyled);
    assets.write("scenes/examples/Messy.json", kMessy);
    assets.write("scenes/parts/Part.json", kMessy);
    assets.write("templates/Crate.json", "{\n \"name\": \"Crate\"\n}\n");
    assets.write("templates/notes.txt", "not a scene file");
    EXPECT_EQ(run("--format-scenes --check"), 1);
    EXPECT_NE(out.find("scenes/examples/Messy.json: not in the scene style"), std::string::npos) << out;
    EXPECT_NE(out.find("scenes/parts/Part.json: not in the scene style"), std::string::npos) << out;
    EXPECT_NE(out.find("templates/Crate.json: not in the scene style"), std::string::npos) << out;
    EXPECT_EQ(out.find("Good.json"), std::string::npos) << out;
    EXPECT_EQ(out.find("build.json"), std::string::npos) << out;
    EXPECT_NE(out.find("checked 5 files: 3 not in the style, 0 refused"), std::string::npos) << out;
    EXPECT_EQ(file("scenes/examples/Messy.json"), kMessy);

    EXPECT_EQ(run("--format-scenes"), 0) << out;
    EXPECT_NE(out.find("formatted 5 files: 3 rewritten, 0 refused"), std::string::npos) << out;
    EXPECT_EQ(file("scenes/examples/Messy.json"), kStyled);
    EXPECT_EQ(file("scenes/parts/Part.json"), kStyled);
    EXPECT_EQ(file("templates/Crate.json"), "{\n  \"name\": \"Crate\"\n}\n");
    EXPECT_EQ(run("--format-scenes --check"), 0) << out;
}

TEST_F(FormatScenes, AFileThatDoesNotParseIsNamedAndLeftAsItIs) {
    const std::string broken = "{\"objects\": [\n  {\"name\": \"A\",}\n]}";
    const std::string twice = R"({"name": "T", "name": "U"})";
    assets.write("scenes/Broken.json", broken);
    assets.write("templates/Twice.json", twice);
    assets.write("scenes/Messy.json", kMessy);
    for (const char* args : {"--format-scenes --check", "--format-scenes"}) {
        EXPECT_EQ(run(args), 1) << args;
        EXPECT_NE(out.find("scenes/Broken.json:2:16: syntax error"), std::string::npos) << out;
        EXPECT_NE(out.find("templates/Twice.json: the key \"name\" is given twice"), std::string::npos)
            << out;
        EXPECT_EQ(file("scenes/Broken.json"), broken);
        EXPECT_EQ(file("templates/Twice.json"), twice);
    }
    EXPECT_EQ(file("scenes/Messy.json"), kStyled); // the others are still written
}

TEST_F(FormatScenes, CheckIsOnlyAModeOfTheFormatter) {
    EXPECT_EQ(run("--check"), 2);
    EXPECT_NE(out.find("--check requires --format-scenes"), std::string::npos) << out;
    const std::string cmd = std::string(KS_KERBSIDE_EXE) + " --format-scenes --assets " +
                            (assets.dir() / "nowhere").string() + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 2);
}

} // namespace

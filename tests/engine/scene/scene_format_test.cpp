// The canonical scene writer: its layout, its numbers, what it refuses, and that it never changes a value
// of a shipped file.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/scene/scene_format.h"
#include "engine/scene/scene_loader.h"

namespace {

std::string format(const std::string& text) {
    std::string out, error;
    EXPECT_TRUE(ks::formatSceneText(text, "t.json", out, error)) << error;
    return out;
}

TEST(SceneFormat, LaysOutObjectsListsAndScalarsInTheOneStyle) {
    const std::string messy =
        R"({"name":"S","objects":[{"name":"A","position":[1,2.5,-3],"children":[],"components":[)"
        R"({"type":"T","fields":{"z":1,"a":[[0,1],[1,1]],"refs":["x","y"],"empty":{},"on":true,"no":null}}]}]})";
    const std::string styled = R"({
  "name": "S",
  "objects": [
    {
      "name": "A",
      "position": [1, 2.5, -3],
      "children": [],
      "components": [
        {
          "type": "T",
          "fields": {
            "z": 1,
            "a": [
              [0, 1],
              [1, 1]
            ],
            "refs": [
              "x",
              "y"
            ],
            "empty": {},
            "on": true,
            "no": null
          }
        }
      ]
    }
  ]
}
)";
    EXPECT_EQ(format(messy), styled);
    EXPECT_EQ(format(styled), styled); // a file in the style is left byte for byte
    // Indented any other way, it comes out the same.
    EXPECT_EQ(format(nlohmann::ordered_json::parse(messy).dump(1)), styled);
    EXPECT_EQ(format("[]"), "[]\n");
    EXPECT_EQ(format("  7 "), "7\n");
}

TEST(SceneFormat, WritesNumbersByTheirShortestTextAndKeepsWholeNumbersAsGiven) {
    struct Row {
        const char* in;
        const char* out;
    };
    const Row rows[] = {
        {"0", "0"},
        {"-0", "0"},
        {"1.0", "1.0"},
        {"1.50", "1.5"},
        {"1E2", "100.0"},
        {"0.1", "0.1"},
        {"-0.0", "-0.0"},
        {"0.0001", "0.0001"},
        {"0.00001", "1e-05"},
        {"1.5e-7", "1.5e-07"},
        {"1234567890123456.0", "1234567890123456.0"},
        {"1e16", "1e+16"},
        {"12345678901234567.0", "1.2345678901234568e+16"},
        {"1e100", "1e+100"},
        {"5e-324", "5e-324"},
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
        {"12.444444444444445", "12.444444444444445"},
        {"0.30000000000000004", "0.30000000000000004"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"18446744073709551615", "18446744073709551615"},
        {"123456789012345678901234567890", "123456789012345678901234567890"}, // beyond 64 bits
    };
    for (const Row& r : rows)
        EXPECT_EQ(format(r.in), std::string(r.out) + "\n") << r.in;
    EXPECT_EQ(ks::shortestNumberText(std::numeric_limits<double>::denorm_min()), "5e-324");
    EXPECT_EQ(ks::shortestNumberText(-2.5), "-2.5");
}

TEST(SceneFormat, EscapesOnlyQuotesBackslashesAndControlCharacters) {
    EXPECT_EQ(
        format(R"(["a\"b\\c\/d", "\u00e9\u2028", "\n\t\r\b\f\u0001\u001f\u007f"])"),
        "[\n  \"a\\\"b\\\\c/d\",\n  \"\xc3\xa9\xe2\x80\xa8\",\n  \"\\n\\t\\r\\b\\f\\u0001\\u001f\x7f\"\n]\n");
    // Keys the same way.
    EXPECT_EQ(format(R"({"a\u0000b": 1})"), "{\n  \"a\\u0000b\": 1\n}\n");
}

TEST(SceneFormat, RefusesWhatItCannotWriteBackUnchanged) {
    struct Row {
        std::string text;
        const char* says;
    };
    const Row rows[] = {
        {R"({"objects": [{"name": "A", "tag": "x", "tag": "y"}]})",
         R"(t.json: the key "tag" is given twice in one object (in objects[0]))"},
        {"{\"a\": 1,\n \"b\": }", "t.json:2:7: syntax error"},
        {"[1e999]", "t.json: number overflow"},
        {"{\"a\": 1} x", "t.json:1:10: syntax error"},
        {"", "t.json:1:1: syntax error"},
        {std::string(300, '[') + std::string(300, ']'), "t.json:1:257: nested deeper than 256 levels"},
    };
    for (const Row& r : rows) {
        std::string out = "untouched", error;
        EXPECT_FALSE(ks::formatSceneText(r.text, "t.json", out, error)) << r.text.substr(0, 40);
        EXPECT_EQ(error.rfind(r.says, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Every shipped file reads back as the same values once formatted: nothing is lost or rounded.
TEST(SceneFormat, KeepsEveryValueOfEveryShippedFile) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const fs::path& dir :
         {fs::path(KS_SOURCE_ASSETS) / "scenes", fs::path(KS_SOURCE_ASSETS) / "templates"})
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            if (e.path().extension() != ".json") continue;
            std::string text, out, error;
            ASSERT_TRUE(ks::SceneLoader::readFile(e.path(), text));
            ASSERT_TRUE(ks::formatSceneText(text, e.path().string(), out, error)) << error;
            EXPECT_EQ(nlohmann::ordered_json::parse(out), nlohmann::ordered_json::parse(text)) << e.path();
            ++files;
        }
    EXPECT_GT(files, 50);
}

} // namespace

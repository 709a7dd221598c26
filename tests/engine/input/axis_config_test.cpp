// The axes file: the shipped one gives the built-in axes, bad ones are refused with one line naming the
// file and the place, and the engine reads assets/input.json when it starts.
#include <gtest/gtest.h>

#include "engine/input/axis_config.h"
#include "support/test_engine.h"

namespace {

void expectSameAxes(const std::vector<ks::AxisConfig>& a, const std::vector<ks::AxisConfig>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].name);
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].positive, b[i].positive);
        EXPECT_EQ(a[i].negative, b[i].negative);
        EXPECT_EQ(a[i].gravity, b[i].gravity);
        EXPECT_EQ(a[i].sensitivity, b[i].sensitivity);
        EXPECT_EQ(a[i].dead, b[i].dead);
        EXPECT_EQ(a[i].snap, b[i].snap);
        EXPECT_EQ(a[i].source, b[i].source);
        EXPECT_EQ(a[i].scale, b[i].scale);
    }
}

TEST(AxisConfig, TheShippedFileGivesTheBuiltInAxes) {
    std::vector<ks::AxisConfig> axes;
    std::string error;
    ASSERT_TRUE(ks::loadAxisConfig(std::filesystem::path(KS_SOURCE_ASSETS) / "input.json", axes, error))
        << error;
    expectSameAxes(axes, ks::Input::defaultAxes());
}

TEST(AxisConfig, LeftOutValuesKeepTheirDefaults) {
    std::vector<ks::AxisConfig> axes;
    std::string error;
    ASSERT_TRUE(ks::parseAxisConfig(R"({"axes": [{"name": "Lift", "positive": ["PageUp"], "gravity": 0.5,
        "snap": false}, {"name": "Zoom", "source": "wheel"}]})",
                                    "input.json", axes, error))
        << error;
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].positive, std::vector<ks::Key>{ks::Key::PageUp});
    EXPECT_TRUE(axes[0].negative.empty());
    EXPECT_EQ(axes[0].gravity, 0.5f);
    EXPECT_EQ(axes[0].sensitivity, ks::AxisConfig{}.sensitivity);
    EXPECT_FALSE(axes[0].snap);
    EXPECT_EQ(axes[1].source, ks::AxisConfig::Source::Wheel);
}

TEST(AxisConfig, BadContentIsOneLineNamingTheFileAndThePlace) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{\"axes\": [", "input.json:1:11: syntax error"},
        {"[]", "input.json: expected an object"},
        {R"({"axis": []})", "input.json: unknown key \"axis\""},
        {R"({"axes": {}})", "input.json: \"axes\" must be a list"},
        {R"({"axes": [{"positive": ["A"]}]})", "input.json: axes[0]: \"name\" must be a non-empty string"},
        {R"({"axes": [{"name": "H"}, {"name": "V", "negative": ["S", "Shift"]}]})",
         "input.json: axes[1]: \"negative\"[1]: unknown key \"Shift\""},
        {R"({"axes": [{"name": "H", "gravity": -1}]})",
         "input.json: axes[0]: \"gravity\" must not be negative"},
        {R"({"axes": [{"name": "H", "sensitivity": "fast"}]})",
         "input.json: axes[0]: \"sensitivity\" must be a number"},
        {R"({"axes": [{"name": "H", "source": "joystick"}]})", "input.json: axes[0]: \"source\" must be"},
        {R"({"axes": [{"name": "H", "snapp": true}]})", "input.json: axes[0]: unknown key \"snapp\""},
        {R"({"axes": [{"name": "H"}, {"name": "H"}]})", "input.json: axes[1]: a second axis named \"H\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ks::AxisConfig> axes = ks::Input::defaultAxes();
        std::string error;
        EXPECT_FALSE(ks::parseAxisConfig(c.text, "input.json", axes, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        expectSameAxes(axes, ks::Input::defaultAxes()); // untouched
    }
}

TEST(AxisConfig, TheEngineReadsTheAssetsFileOrKeepsTheBuiltInAxes) {
    {
        kstest::TempAssets assets;
        assets.write("input.json",
                     R"({"axes": [{"name": "Throttle", "positive": ["W"], "sensitivity": 10}]})");
        auto engine = kstest::makeEngine(assets);
        ASSERT_EQ(engine->input().axes().size(), 1u);
        ks::InputEvent press;
        press.type = ks::InputEventType::KeyDown;
        press.key = ks::Key::W;
        engine->input().queue(press);
        engine->frame(0.1);
        EXPECT_EQ(engine->input().getAxis("Throttle"), 1.0f);
    }
    {
        kstest::TempAssets assets;
        assets.write("input.json", R"({"axes": [{"name": 3}]})");
        auto engine = kstest::makeEngine(assets);
        expectSameAxes(engine->input().axes(), ks::Input::defaultAxes());
        int errors = 0;
        for (const auto& line : engine->log().lines())
            if (line.level == ks::LogLevel::Error) {
                ++errors;
                EXPECT_NE(line.text.find("input.json: axes[0]: \"name\""), std::string::npos) << line.text;
            }
        EXPECT_EQ(errors, 1);
    }
    {
        kstest::TempAssets assets; // no file at all
        auto engine = kstest::makeEngine(assets);
        expectSameAxes(engine->input().axes(), ks::Input::defaultAxes());
        EXPECT_TRUE(engine->log().lines().empty());
    }
}

} // namespace

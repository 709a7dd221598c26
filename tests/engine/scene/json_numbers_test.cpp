// Integers beyond 32 bits in files are refused, never wrapped: the parser keeps 18446744073709551615
// as an unsigned number, which a cast turns into -1.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/input_script.h"
#include "engine/scene/component_type.h"
#include "support/test_engine.h"

namespace {

enum class Gear { Low = 0, High = 1 };

class Counters : public ks::Component {
public:
    int count = 7;
    Gear gear = Gear::Low;
    std::vector<int> list;
    int taken = 0;
    void Take(int n) { taken = n; }
};

} // namespace

KS_COMPONENT(Counters) {
    t.field("count", &Counters::count);
    t.field("gear", &Counters::gear);
    t.field("list", &Counters::list);
    t.handler("Take", &Counters::Take);
}

namespace {

struct Wide {
    const char* name;
    std::string fields; // the Counters fields, or a button on it
    const char* expected;
};

TEST(JsonNumbers, IntegerFieldsRefuseWhatDoesNotFitInsteadOfWrapping) {
    const std::vector<Wide> cases = {
        {"int, 2^64-1", R"("count": 18446744073709551615)", "Counters.count: integer out of range"},
        {"int, 2^63", R"("count": 9223372036854775808)", "Counters.count: integer out of range"},
        {"int, 2^32", R"("count": 4294967296)", "Counters.count: integer out of range"},
        {"int, 2^31", R"("count": 2147483648)", "Counters.count: integer out of range"},
        {"int, below", R"("count": -2147483649)", "Counters.count: integer out of range"},
        {"enum, 2^64-1", R"("gear": 18446744073709551615)", "Counters.gear: integer out of range"},
        {"enum, 2^32+1", R"("gear": 4294967297)", "Counters.gear: integer out of range"},
        {"list item", R"("list": [1, 18446744073709551615])", "Counters.list: integer out of range"},
    };
    for (const Wide& c : cases) {
        SCOPED_TRACE(c.name);
        kstest::TempAssets assets;
        assets.scene("Wide", R"([{"name": "A", "components": [{"type": "Counters", "fields": {)" + c.fields +
                                 "}}]}]");
        auto engine = kstest::makeEngine(assets);
        std::vector<std::string> errors;
        EXPECT_FALSE(engine->scenes().loadNow("Wide", errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("scenes/Wide.json: A: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
    // The ends of the range are kept as written.
    kstest::TempAssets assets;
    assets.scene("Ends", R"([{"name": "A", "components": [{"type": "Counters", "fields": {"count": 2147483647,
        "list": [-2147483648, 2147483647]}}]}])");
    auto engine = kstest::makeEngine(assets);
    ASSERT_EQ(kstest::load(*engine, "Ends"), "");
    auto* c = engine->find("A")->getComponent<Counters>();
    EXPECT_EQ(c->count, 2147483647);
    EXPECT_EQ(c->list, (std::vector<int>{-2147483648, 2147483647}));
}

TEST(JsonNumbers, AButtonArgumentBeyond32BitsIsRefused) {
    kstest::TempAssets assets;
    assets.scene("Wide", R"([{"name": "A", "components": [{"type": "Counters"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "B", "components": [
            {"type": "RectTransform"}, {"type": "Image"},
            {"type": "Button", "fields": {"onClick": [{"target": "A", "handler": "Counters.Take",
                                                       "arg": 18446744073709551615}]}}]}]}])");
    auto engine = kstest::makeEngine(assets);
    const std::string errors = kstest::load(*engine, "Wide");
    EXPECT_NE(errors.find("scenes/Wide.json: Canvas/B: Button.onClick"), std::string::npos) << errors;
    EXPECT_NE(errors.find("out of range"), std::string::npos) << errors;
}

TEST(JsonNumbers, AScriptSetPrefBeyond32BitsIsRefused) {
    for (const char* n :
         {"18446744073709551615", "9223372036854775808", "4294967295", "2147483648", "-2147483649"}) {
        const std::string text =
            std::string(R"({"steps": [{"frame": 1, "set_pref": "CASH_TOTAL", "int": )") + n + "}]}";
        ks::InputScript script;
        std::string error;
        EXPECT_FALSE(ks::parseInputScript(text, "wide.json", script, error)) << n;
        EXPECT_EQ(error, "wide.json: steps[0]: \"int\" is out of the 32-bit range") << n;
    }
    ks::InputScript script;
    std::string error;
    ASSERT_TRUE(ks::parseInputScript(R"({"steps": [{"frame": 1, "set_pref": "K", "int": 2147483647}]})",
                                     "ok.json", script, error))
        << error;
    EXPECT_EQ(script.steps[0].pref["int"], 2147483647);
}

} // namespace

// The strict scene loader: every refusal is one line naming file, object path and field.
#include <gtest/gtest.h>

#include "engine/scene/component_type.h"
#include "support/test_engine.h"

namespace {

class Needs : public ks::Component {
public:
    ks::Ref<ks::SceneObject> target;
    int count = 0;
    float speed = 1;
    std::vector<int> list;
};

struct Refusal {
    const char* name;
    const char* objects;  // the scene's "objects" JSON
    const char* expected; // what the one error line must contain
};

class LoaderRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(LoaderRefuses, WithOneLineNamingFilePathAndField) {
    const Refusal r = GetParam();
    kstest::TempAssets assets;
    assets.write("scenes/Bad.json", std::string(R"({"objects": )") + r.objects + "}");
    auto engine = kstest::makeEngine(assets);
    auto& keep = engine->createObject("Running");
    std::vector<std::string> errors;
    EXPECT_FALSE(engine->scenes().loadNow("Bad", errors));
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0] + " / " + errors.back());
    EXPECT_NE(errors[0].find("scenes/Bad.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(r.expected), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find_first_of("\n\r"), std::string::npos) << errors[0];
    // The running scene stays as it was; nothing of the bad one was created.
    EXPECT_EQ(engine->find("Running"), &keep);
    EXPECT_EQ(engine->sceneObjects().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderRefuses,
    ::testing::Values(
        Refusal{"UnknownType", R"([{"name": "A", "components": [{"type": "Nope"}]}])",
                "A: Nope: unknown component type"},
        Refusal{
            "UnknownField",
            R"([{"name": "A", "components": [{"type": "Needs", "fields": {"target": "A", "speeed": 2}}]}])",
            "A: Needs.speeed: unknown field"},
        Refusal{
            "WrongType",
            R"([{"name": "A", "components": [{"type": "Needs", "fields": {"target": "A", "count": "three"}}]}])",
            "A: Needs.count: expected an integer"},
        Refusal{
            "FloatForInt",
            R"([{"name": "A", "components": [{"type": "Needs", "fields": {"target": "A", "count": 1.5}}]}])",
            "Needs.count: expected an integer"},
        Refusal{"RequiredEmpty", R"([{"name": "A", "components": [{"type": "Needs"}]}])",
                "A: Needs.target: required field is not set"},
        Refusal{
            "PathToNothing",
            R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "Needs", "fields": {"target": "A/C"}}]}]}])",
            "A/B: Needs.target: no object at path \"A/C\""},
        Refusal{
            "IndexedPath",
            R"([{"name": "R", "children": [{"name": "X"}, {"name": "X", "components": [{"type": "Needs", "fields": {"target": "R/X[2]"}}]}]}])",
            "R/X[1]: Needs.target: no object at path"},
        Refusal{"UnknownObjectKey", R"([{"name": "A", "postion": [0, 0, 0]}])", "A: unknown key \"postion\""},
        Refusal{"BadVector", R"([{"name": "A", "position": [0, 0]}])", "A: position: expected [x, y, z]"},
        Refusal{"NoName", R"([{"components": []}])", "an object needs a \"name\""},
        Refusal{
            "BadListItem",
            R"([{"name": "A", "components": [{"type": "Needs", "fields": {"target": "A", "list": [1, "x"]}}]}])",
            "Needs.list: expected an integer"},
        Refusal{"NumberBeyondADouble", R"([{"name": "A", "position": [1e309, 0, 0]}])", "1e309"},
        Refusal{"LineBreakInAKey", R"([{"name": "A", "pos\ntion": [0, 0, 0]}])",
                "A: unknown key \"pos\\ntion\""},
        Refusal{"MissingTemplate", R"([{"name": "A", "template": "Ghost"}])", "no template named \"Ghost\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Loader, BrokenJsonIsReportedWithLineAndColumn) {
    kstest::TempAssets assets;
    assets.write("scenes/Bad.json", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}");
    auto engine = kstest::makeEngine(assets);
    std::vector<std::string> errors;
    EXPECT_FALSE(engine->scenes().loadNow("Bad", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("scenes/Bad.json:2:"), std::string::npos) << errors[0];
}

TEST(Loader, ReportsEveryProblemOfAFileAtOnce) {
    kstest::TempAssets assets;
    assets.scene("Bad", R"([{"name": "A", "components": [{"type": "Nope"}]}, {"name": "B", "layer": 40}])");
    auto engine = kstest::makeEngine(assets);
    std::vector<std::string> errors;
    EXPECT_FALSE(engine->scenes().loadNow("Bad", errors));
    EXPECT_EQ(errors.size(), 2u);
}

TEST(Loader, SceneNamesCannotLeaveTheScenesFolder) {
    kstest::TempAssets assets;
    assets.scene("Fine", "[]");
    assets.write("secret.json", R"({"objects": []})");
    auto engine = kstest::makeEngine(assets);
    for (const char* name : {"../secret", "..", "a/b", "a\\b", "", "Fine/../Fine", "/etc/passwd"}) {
        std::vector<std::string> errors;
        EXPECT_FALSE(engine->scenes().loadNow(name, errors)) << name;
        EXPECT_FALSE(ks::SceneManager::validName(name)) << name;
    }
    std::vector<std::string> errors;
    EXPECT_TRUE(engine->scenes().loadNow("Fine", errors));
}

TEST(Loader, FieldsNotGivenKeepTheirDefaultsAndGivenOnesAreSet) {
    kstest::TempAssets assets;
    assets.scene("S",
                 R"([{"name": "A", "tag": "probe", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
                           "components": [{"type": "Needs", "enabled": false, "fields": {"target": "A", "count": 4, "list": [1, 2]}}]}])");
    auto engine = kstest::makeEngine(assets);
    ASSERT_EQ(kstest::load(*engine, "S"), "");
    ks::SceneObject* a = engine->findByPath("A");
    auto* n = a->getComponent<Needs>();
    EXPECT_EQ(a->tag(), "probe");
    EXPECT_EQ(a->layer(), 3);
    EXPECT_EQ(n->target.get(), a);
    EXPECT_EQ(n->count, 4);
    EXPECT_EQ(n->speed, 1.0f);
    EXPECT_EQ(n->list, (std::vector<int>{1, 2}));
    EXPECT_FALSE(n->enabled());
    EXPECT_TRUE(ks::Vector3::approxEqual(a->transform().forward(), ks::Vector3::right()));
}

TEST(Loader, LoadsByBuildIndexAndReportsTheActiveScene) {
    kstest::TempAssets assets;
    assets.scene("First", "[]");
    assets.scene("Second", R"([{"name": "X"}])");
    assets.write("scenes/build.json", R"({"scenes": ["First", "Second"]})");
    auto engine = kstest::makeEngine(assets);
    ASSERT_EQ(kstest::load(*engine, "First"), "");
    engine->scenes().load(1);
    engine->frame(0.01);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Second");
    EXPECT_EQ(engine->scenes().activeBuildIndex(), 1);
    engine->scenes().reload();
    engine->frame(0.01);
    EXPECT_EQ(engine->sceneObjects().size(), 1u);
}

} // namespace

KS_COMPONENT(Needs) {
    t.field("target", &Needs::target).required();
    t.field("count", &Needs::count);
    t.field("speed", &Needs::speed);
    t.field("list", &Needs::list);
}

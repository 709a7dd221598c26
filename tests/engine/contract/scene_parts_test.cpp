// Scene parts ({"include": NAME} in a list of objects) and {"childrenOf": PATH} for a list of references:
// what they build, and the one line each misuse gets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

#include "engine/scene/component_type.h"
#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

class Lists : public ks::Component {
public:
    std::vector<ks::Ref<ks::SceneObject>> objects;
    std::vector<ks::Ref<ks::Transform>> transforms;
    ks::Ref<ks::SceneObject> one;
    std::vector<int> numbers;
};

std::vector<std::string> names(const std::vector<ks::Ref<ks::SceneObject>>& list) {
    std::vector<std::string> out;
    for (const auto& r : list)
        out.push_back(r ? r->name() : "(empty)");
    return out;
}

TEST(SceneParts, AnIncludedPartJoinsTheSceneInPlaceBeforeReferencesResolve) {
    kstest::TempAssets assets;
    // The part points out into the scene, the scene points into the part, and names repeated across the
    // two are counted as one list of siblings.
    assets.write("scenes/parts/Levels.json", R"({"objects": [
        {"name": "L1", "components": [{"type": "Lists", "fields": {"one": "Panel"}}]},
        {"name": "L2", "children": [{"name": "Inner"}]},
        {"name": "Same"}]})");
    assets.write("scenes/parts/Tail.json", R"({"objects": [{"name": "Last"}]})");
    assets.scene("S", R"([
        {"name": "Levels", "children": [{"name": "Same"}, {"include": "Levels"}]},
        {"name": "Panel", "components": [{"type": "Lists", "fields": {
            "objects": {"childrenOf": "Levels"}, "transforms": {"childrenOf": "Levels/L2"}, "one": "Levels/Same[1]"}}]},
        {"include": "Tail"}])");
    auto engine = kstest::makeEngine(assets);
    ASSERT_EQ(kstest::load(*engine, "S"), "");
    ks::SceneObject* panel = engine->findByPath("Panel");
    ASSERT_TRUE(panel);
    auto* lists = panel->getComponent<Lists>();
    EXPECT_EQ(names(lists->objects), (std::vector<std::string>{"Same", "L1", "L2", "Same"}));
    EXPECT_EQ(lists->objects[3].get(), engine->findByPath("Levels/Same[1]"));
    ASSERT_EQ(lists->transforms.size(), 1u);
    EXPECT_EQ(&lists->transforms[0]->sceneObject(), engine->findByPath("Levels/L2/Inner"));
    EXPECT_EQ(lists->one.get(), lists->objects[3].get());
    EXPECT_EQ(engine->findByPath("Levels/L1")->getComponent<Lists>()->one.get(), panel);
    ASSERT_TRUE(engine->findByPath("Last"));
    EXPECT_EQ(engine->findByPath("Last")->transform().parent(), nullptr);
}

TEST(SceneParts, ChildrenOfAnObjectWithNoneIsAnEmptyList) {
    kstest::TempAssets assets;
    assets.scene("S", R"([{"name": "Empty"}, {"name": "P", "components": [{"type": "Lists", "fields": {
        "objects": {"childrenOf": "Empty"}}}]}])");
    auto engine = kstest::makeEngine(assets);
    ASSERT_EQ(kstest::load(*engine, "S"), "");
    EXPECT_TRUE(engine->findByPath("P")->getComponent<Lists>()->objects.empty());
}

struct Misuse {
    const char* name;
    const char* objects;  // the scene's objects
    const char* part;     // scenes/parts/P.json, or null for none
    const char* expected; // what the one error line holds
};

class ScenePartMisuse : public ::testing::TestWithParam<Misuse> {};

TEST_P(ScenePartMisuse, IsOneLineNamingTheFileAndThePlace) {
    const Misuse m = GetParam();
    kstest::TempAssets assets;
    assets.scene("S", m.objects);
    if (m.part) assets.write("scenes/parts/P.json", m.part);
    assets.write("scenes/parts/Q.json", R"({"objects": [{"name": "Q"}]})");
    auto engine = kstest::makeEngine(assets);
    std::vector<std::string> errors;
    EXPECT_FALSE(engine->scenes().loadNow("S", errors));
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0] + " / " + errors.back());
    EXPECT_NE(errors[0].find(m.expected), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find_first_of("\n\r"), std::string::npos) << errors[0];
    EXPECT_TRUE(engine->sceneObjects().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScenePartMisuse,
    ::testing::Values(
        Misuse{"NoSuchPart", R"([{"include": "Ghost"}])", nullptr,
               "scenes/S.json: (file): objects: no scene part named \"Ghost\""},
        Misuse{"NotAPartName", R"([{"name": "A", "children": [{"include": "../S"}]}])", nullptr,
               "scenes/S.json: A: children: no scene part named \"../S\""},
        Misuse{"IncludeWithOtherKeys", R"([{"include": "Q", "name": "X"}])", nullptr,
               "an include takes no other keys"},
        Misuse{"IncludeOfANumber", R"([{"include": 3}])", nullptr, "\"include\" must name a scene part"},
        Misuse{"IncludedTwice", R"([{"include": "Q"}, {"name": "A", "children": [{"include": "Q"}]}])",
               nullptr, "scenes/S.json: A: children: the part \"Q\" is included twice"},
        Misuse{"PartIncludesAPart", R"([{"include": "P"}])",
               R"({"objects": [{"name": "A", "children": [{"include": "Q"}]}]})",
               "scenes/parts/P.json: A: children: a scene part cannot include another part"},
        Misuse{"PartNotAnObjectList", R"([{"include": "P"}])", R"([{"name": "A"}])",
               "scenes/parts/P.json: (file): a scene part holds one object: {\"objects\": [ ... ]}"},
        Misuse{"PartWithAnUnknownKey", R"([{"include": "P"}])", R"({"objects": [], "settings": {}})",
               "scenes/parts/P.json: (file): unknown key \"settings\""},
        Misuse{"PartThatDoesNotParse", R"([{"include": "P"}])", "{\"objects\": [\n  {\"name\": \"A\",,}]}",
               "scenes/parts/P.json:2:"},
        Misuse{
            "ProblemInsideAPart", R"([{"name": "Root", "children": [{"include": "P"}]}])",
            R"({"objects": [{"name": "A", "components": [{"type": "Lists", "fields": {"one": "Nowhere"}}]}]})",
            "scenes/parts/P.json: Root/A: Lists.one: no object at path \"Nowhere\""},
        Misuse{
            "ChildrenOfNothing",
            R"([{"name": "A", "components": [{"type": "Lists", "fields": {"objects": {"childrenOf": "B"}}}]}])",
            nullptr, "scenes/S.json: A: Lists.objects: \"childrenOf\": no object at \"B\""},
        Misuse{
            "ChildrenOfWithOtherKeys",
            R"([{"name": "A", "components": [{"type": "Lists", "fields": {"objects": {"childrenOf": "A", "x": 1}}}]}])",
            nullptr, "A: Lists.objects: expected {\"childrenOf\": \"path of an object\"}"},
        Misuse{
            "ChildrenOfForOneReference",
            R"([{"name": "A", "components": [{"type": "Lists", "fields": {"one": {"childrenOf": "A"}}}]}])",
            nullptr,
            "A: Lists.one: \"childrenOf\" stands for a list of references, and this field is a reference"},
        Misuse{
            "ChildrenOfForNumbers",
            R"([{"name": "A", "children": [{"name": "B"}], "components": [{"type": "Lists", "fields": {"numbers": {"childrenOf": "A"}}}]}])",
            nullptr, "A: Lists.numbers: expected an integer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneParts, ATemplateCannotIncludeAPart) {
    kstest::TempAssets assets;
    assets.write("scenes/parts/Q.json", R"({"objects": [{"name": "Q"}]})");
    assets.write("templates/T.json", R"({"name": "T", "children": [{"include": "Q"}]})");
    auto engine = kstest::makeEngine(assets);
    std::vector<std::string> errors;
    EXPECT_EQ(engine->scenes().templateRoot("T", errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("templates/T.json: T: children: only a scene includes parts"), std::string::npos)
        << errors[0];
}

// --check-scenes loads the parts with the scenes that include them, and names a part no scene includes.
TEST(SceneParts, CheckScenesNamesAPartNoSceneIncludes) {
    kstest::TempAssets assets;
    assets.write("scenes/parts/Used.json", R"({"objects": [{"name": "U"}]})");
    assets.write("scenes/parts/Unused.json", R"({"objects": [{"name": "V"}]})");
    assets.scene("S", R"([{"include": "Used"}])");
    const auto out = assets.dir() / "out";
    const std::string cmd = std::string(KS_KERBSIDE_EXE) + " --check-scenes --assets " +
                            assets.dir().string() + " >" + out.string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    const std::string text = kstest::readAll(out);
    EXPECT_NE(text.find("scenes/parts/Unused.json: no scene includes this part"), std::string::npos) << text;
    EXPECT_EQ(text.find("Used.json:"), std::string::npos) << text;
    EXPECT_NE(text.find("checked 1 scenes and 0 templates: 1 problem"), std::string::npos) << text;
}

} // namespace

KS_COMPONENT(Lists) {
    t.field("objects", &Lists::objects);
    t.field("transforms", &Lists::transforms);
    t.field("one", &Lists::one);
    t.field("numbers", &Lists::numbers);
}

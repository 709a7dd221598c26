// Button bindings in scene files: what is refused (one line each), what the dump shows, and how
// template copies bind inside themselves.
#include <nlohmann/json.hpp>

#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "ui_fixture.h"
#include "ui_scene_json.h"

namespace kstest {
namespace {

class Bindings : public UiTest {
protected:
    // Loads a button with one binding; returns the refusals.
    std::vector<std::string> refusals(const std::string& binding) {
        assets.scene("Ui", "[" + std::string(kTarget) + R"(, {"name": "Plain"}, )" +
                               canvas("Canvas", button("B", 0, 0, 100, 100, "[" + binding + "]")) + "]");
        engine.reset();
        engine = makeEngine(assets);
        std::vector<std::string> errors;
        engine->scenes().loadNow("Ui", errors);
        return errors;
    }
};

TEST_F(Bindings, ABadBindingIsRefusedWithOneLineNamingTheFileTheObjectAndTheProblem) {
    struct Case {
        const char* binding;
        const char* says;
    } cases[] = {
        {R"({"target": "Target", "handler": "UiProbe.nothing"})", "UiProbe has no handler \"nothing\""},
        {R"({"target": "Target", "handler": "Nobody.hit", "arg": 1})", "no component type \"Nobody\""},
        {R"({"target": "Target", "handler": "UiProbe.hit", "arg": "three"})", "expected an integer"},
        {R"({"target": "Target", "handler": "UiProbe.hit"})", "needs an argument"},
        {R"({"target": "Target", "handler": "UiProbe.ping", "arg": 2})", "takes no argument"},
        {R"({"target": "Plain", "handler": "UiProbe.ping"})", "object \"Plain\" has no UiProbe component"},
        {R"({"target": "Missing", "handler": "UiProbe.ping"})", "no object at path \"Missing\""},
        {R"({"handler": "UiProbe.ping"})", "needs a \"target\""},
        {R"({"target": "Target", "handler": "UiProbe.ping", "when": 1})", "unknown key \"when\""},
        {R"({"target": "Target", "handler": "hit"})", "expected Type.Handler"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors = refusals(c.binding);
        ASSERT_EQ(errors.size(), 1u) << c.binding;
        EXPECT_NE(errors[0].find("Ui"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("Canvas/B"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("Button.onClick"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].find('\n'), std::string::npos);
    }
    EXPECT_TRUE(refusals(R"j({"target": "Target", "handler": "UiProbe.hit(4)"})j").empty());
    EXPECT_TRUE(
        refusals(R"({"target": "Target", "handler": "UiProbe.amount", "arg": 2})").empty()); // int as float
}

TEST_F(Bindings, TheDumpShowsABindingAsItIsWritten) {
    scene("[" + std::string(kTarget) + "," + canvas("Canvas", button("B", 0, 0, 100, 100, hitBinding(5))) +
          "]");
    const ks::TypeInfo* t = ks::TypeRegistry::global().find("Button");
    ASSERT_NE(t, nullptr);
    auto* b = object("Canvas/B").getComponent<ks::Button>();
    nlohmann::json j = t->field("onClick")->write(*b);
    EXPECT_EQ(j, nlohmann::json::parse(R"([{"target": "Target", "handler": "UiProbe.hit", "arg": 5}])"));
    ASSERT_NE(t->field("interactable"), nullptr); // the shared fields come with the button
}

TEST_F(Bindings, CopiesOfATemplateBindToTheirOwnComponents) {
    assets.write("templates/Row.json",
                 R"({"name": "Row", "components": [{"type": "UiProbe"}, )" + rect(0, 0, 100, 50) +
                     R"(], "children": [)" +
                     button("Go", 0, 0, 100, 50, R"([{"target": ".", "handler": "UiProbe.ping"}])") + "]}");
    scene("[" + canvas("Canvas", R"({"template": "Row", "name": "A"}, {"template": "Row", "name": "B"})") +
          "]");
    for (const char* row : {"Canvas/A", "Canvas/B"}) {
        auto* go = object(std::string(row) + "/Go").getComponent<ks::Button>();
        ASSERT_EQ(go->onClick.size(), 1u);
        EXPECT_EQ(go->onClick[0].target.get(), object(row).getComponent<UiProbe>()) << row;
    }
    ks::SceneObject& copy = engine->spawn(object("Canvas/A"), &object("Canvas").transform());
    auto* go = copy.transform().find("Go")->sceneObject().getComponent<ks::Button>();
    EXPECT_EQ(go->onClick[0].target.get(), copy.getComponent<UiProbe>());
}

} // namespace
} // namespace kstest

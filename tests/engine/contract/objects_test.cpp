// Weak handles, templates with reference remapping, keep-alive, self-destruction, missing references.
#include <gtest/gtest.h>

#include "engine/scene/component_type.h"
#include "engine/scene/field_codec.h"
#include "support/test_engine.h"

namespace {

class Linker : public ks::Component {
public:
    ks::Ref<ks::SceneObject> inner;
    ks::Ref<ks::SceneObject> outer;
    ks::Ref<Linker> peer;
    int value = 0;
};

// Keeps the first of its kind for the process; later copies destroy themselves in their creation step.
class Single : public ks::Component {
public:
    static ks::Ref<Single> first;
    int starts = 0;
    void onCreate() override {
        if (first.get() && first.get() != this) {
            engine().destroy(sceneObject());
            return;
        }
        first = this;
        engine().keepAlive(sceneObject());
    }
    void onStart() override { ++starts; }
};
ks::Ref<Single> Single::first;

class Faulty : public ks::Component {
public:
    ks::Ref<ks::SceneObject> target;
    void onUpdate() override { target->setActive(false); }
};

class Counter : public ks::Component {
public:
    int updates = 0;
    void onUpdate() override { ++updates; }
};

TEST(WeakHandles, CompareEmptyOnceTheObjectIsDestroyedAndNeverRevive) {
    kstest::TempAssets assets;
    auto engine = kstest::makeEngine(assets);
    auto& a = engine->createObject("A");
    ks::Ref<ks::SceneObject> ref(a);
    ks::Ref<ks::Transform> tref(a.transform());
    EXPECT_TRUE(ref);
    engine->destroy(a);
    EXPECT_TRUE(ref); // still there until the end of the frame
    engine->frame(0.01);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(tref);
    EXPECT_THROW(ref->name(), ks::MissingReferenceError);
    // The freed slot is reused by a new object; the old handle stays empty.
    auto& b = engine->createObject("B");
    EXPECT_FALSE(ref);
    EXPECT_EQ(ks::Ref<ks::SceneObject>(b).get(), &b);
}

TEST(WeakHandles, AHandleFromAnotherEngineNeverResolves) {
    kstest::TempAssets assets;
    ks::Ref<ks::SceneObject> stale;
    {
        auto e1 = kstest::makeEngine(assets);
        stale = &e1->createObject("Old");
    }
    auto e2 = kstest::makeEngine(assets);
    e2->createObject("New");
    EXPECT_FALSE(stale);
}

TEST(MissingReference, IsLoggedAsOneLineAndTheFrameGoesOn) {
    kstest::TempAssets assets;
    auto engine = kstest::makeEngine(assets);
    auto& bad = engine->createObject("Bad");
    bad.addComponent<Faulty>();
    auto& counter = engine->createObject("Good").addComponent<Counter>();
    kstest::frames(*engine, 3);
    EXPECT_EQ(counter.updates, 3);
    int errors = 0;
    for (const auto& l : engine->log().lines())
        if (l.level == ks::LogLevel::Error) {
            ++errors;
            EXPECT_NE(l.text.find("MissingReferenceError"), std::string::npos) << l.text;
            EXPECT_NE(l.text.find("\"Bad\""), std::string::npos) << l.text;
            EXPECT_NE(l.text.find("Faulty"), std::string::npos) << l.text;
            EXPECT_NE(l.text.find("onUpdate"), std::string::npos) << l.text;
        }
    EXPECT_EQ(errors, 3);
}

TEST(Templates, CopiesRemapReferencesInsideTheCopyAndKeepOutsideOnes) {
    kstest::TempAssets assets;
    assets.write("templates/Pair.json", R"({
      "name": "Pair", "components": [{"type": "Linker", "fields": {"inner": "Child", "value": 7}}],
      "children": [{"name": "Child", "components": [{"type": "Linker", "fields": {"peer": ".", "inner": "."}}]}]
    })");
    assets.scene(
        "S",
        R"([{"name": "Spawner", "components": [{"type": "Linker", "fields": {"outer": {"template": "Pair"}}}]}])");
    auto engine = kstest::makeEngine(assets);
    ASSERT_EQ(kstest::load(*engine, "S"), "");
    ks::SceneObject* proto = engine->findByPath("Spawner")->getComponent<Linker>()->outer.get();
    ASSERT_NE(proto, nullptr);
    EXPECT_TRUE(proto->isPrototype());
    EXPECT_EQ(engine->find("Pair"), nullptr); // prototypes are not in the scene

    ks::SceneObject& copy = engine->spawn(*proto, {1, 2, 3}, ks::Quaternion::identity());
    // A reference from a copied object to somewhere outside the copy is kept.
    copy.getComponent<Linker>()->outer = engine->findByPath("Spawner");
    ks::SceneObject& copy2 = engine->spawn(copy, {0, 0, 0}, ks::Quaternion::identity());
    for (ks::SceneObject* c : {&copy, &copy2}) {
        auto* root = c->getComponent<Linker>();
        ks::SceneObject* child = &c->transform().child(0).sceneObject();
        EXPECT_EQ(root->value, 7);
        EXPECT_EQ(root->inner.get(), child);
        EXPECT_EQ(child->getComponent<Linker>()->peer.get(), root);
        EXPECT_EQ(child->getComponent<Linker>()->inner.get(), c);
    }
    EXPECT_EQ(copy2.getComponent<Linker>()->outer.get(), engine->findByPath("Spawner"));
    EXPECT_EQ(copy.transform().position(), (ks::Vector3{1, 2, 3}));
}

TEST(KeepAlive, TheFirstSingletonSurvivesLoadsAndLaterCopiesDestroyThemselves) {
    kstest::TempAssets assets;
    assets.scene("One", R"([{"name": "Manager", "components": [{"type": "Single"}]}, {"name": "Stuff"}])");
    assets.scene("Two", R"([{"name": "Manager", "components": [{"type": "Single"}]}, {"name": "Other"}])");
    Single::first = nullptr;
    auto engine = kstest::makeEngine(assets);
    ASSERT_EQ(kstest::load(*engine, "One"), "");
    Single* first = engine->findByPath("Manager")->getComponent<Single>();
    engine->frame(0.01);
    engine->scenes().load("Two");
    engine->frame(0.01); // the load happens at the end of this frame
    engine->frame(0.01);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Two");
    EXPECT_EQ(engine->find("Stuff"), nullptr);
    EXPECT_NE(engine->find("Other"), nullptr);
    auto managers = engine->findComponents<Single>(true);
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], first);
    EXPECT_EQ(first->starts, 1);
}

} // namespace

KS_COMPONENT(Linker) {
    t.field("inner", &Linker::inner);
    t.field("outer", &Linker::outer);
    t.field("peer", &Linker::peer);
    t.field("value", &Linker::value);
}
KS_COMPONENT(Single) {}
KS_COMPONENT(Faulty) {
    t.field("target", &Faulty::target);
}
KS_COMPONENT(Counter) {}

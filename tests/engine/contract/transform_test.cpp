// World values of children follow every change above them, however the change is made, even after they
// were read (and kept) before it.
#include <gtest/gtest.h>

#include <functional>

#include "support/test_engine.h"

namespace {

using ks::Quaternion;
using ks::Transform;
using ks::Vector3;

void expectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// What a child's world values are, worked out from the chain of local values with nothing kept.
struct World {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};
World fromScratch(const Transform& t) {
    if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    World p = fromScratch(*t.parent());
    Vector3 local = Vector3::scale(p.scale, t.localPosition());
    return {p.position + p.rotation * local, p.rotation * t.localRotation(),
            Vector3::scale(p.scale, t.localScale())};
}

class TransformTest : public ::testing::Test {
protected:
    kstest::TempAssets assets;
    std::unique_ptr<ks::Engine> engine = kstest::makeEngine(assets, false);
    Transform& a = engine->createObject("a").transform();
    Transform& b = engine->createObject("b", &a).transform();
    Transform& c = engine->createObject("c", &b).transform();
    Transform& other = engine->createObject("other").transform();

    void SetUp() override {
        a.setLocalPosition({1, 2, 3});
        a.setLocalEulerAngles({0, 90, 0});
        b.setLocalPosition({0, 0, 5});
        b.setLocalScale({2, 2, 2});
        c.setLocalPosition({1, 0, 0});
        other.setLocalPosition({-4, 0, 0});
        other.setLocalEulerAngles({0, 0, 30});
    }
    void expectWorld(const Transform& t) {
        World w = fromScratch(t);
        expectNear(t.position(), w.position);
        expectNear(t.lossyScale(), w.scale);
        EXPECT_NEAR(Quaternion::angle(t.rotation(), w.rotation), 0.0f, 0.05f);
    }
};

TEST_F(TransformTest, GrandchildReadBeforeAChangeAboveItFollowsTheChange) {
    // Hand-worked: a turned 90 degrees about y maps local z to world x.
    expectNear(b.position(), {6, 2, 3});
    expectNear(c.position(), {6, 2, 1});

    const std::function<void()> changes[] = {
        [&] {
            a.setLocalPosition({0, -1, 0});
        },
        [&] {
            a.setPosition({7, 7, 7});
        },
        [&] {
            a.setLocalRotation(Quaternion::euler({10, 20, 30}));
        },
        [&] {
            a.setRotation(Quaternion::euler({0, -45, 0}));
        },
        [&] {
            a.setEulerAngles({5, 0, 0});
        },
        [&] {
            a.setLocalScale({1, 3, 0.5f});
        },
        [&] {
            a.translate({1, 0, 0});
        },
        [&] {
            a.translate({0, 1, 0}, ks::Space::World);
        },
        [&] {
            a.rotate({0, 15, 0});
        },
        [&] {
            a.rotate({1, 0, 0}, 20, ks::Space::World);
        },
        [&] {
            a.rotateAround({0, 0, 0}, {0, 1, 0}, 30);
        },
        [&] {
            a.lookAt({3, 9, -2});
        },
        [&] {
            b.setLocalPosition({2, 0, 0});
        },
        [&] {
            b.rotate({0, 0, 45});
        },
        [&] { a.setParent(&other, true); },
        [&] { a.setParent(&other, false); },
        [&] { b.setParent(&other, false); },
        [&] { b.setParent(nullptr, true); },
        [&] {
            other.setLocalPosition({0, 8, 0});
        },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE("change " + std::to_string(i));
        (void)c.position(); // read, so the world values are kept
        (void)c.rotation();
        (void)c.lossyScale();
        changes[i]();
        expectWorld(b);
        expectWorld(c);
    }
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseWhenAskedAndAChildCreatedLaterReadsItsNewParent) {
    (void)c.position();
    Vector3 before = c.position();
    Quaternion turn = c.rotation();
    c.setParent(&other, true);
    expectNear(c.position(), before);
    EXPECT_NEAR(Quaternion::angle(c.rotation(), turn), 0.0f, 0.05f);
    expectWorld(c);

    Transform& d = engine->createObject("d", &c).transform();
    d.setLocalPosition({0, 1, 0});
    expectWorld(d);
    other.setLocalPosition({0, 0, 0});
    expectWorld(d);
}

TEST_F(TransformTest, ACopyOfAMovedTreeStandsWhereTheOriginalStood) {
    (void)c.position();
    ks::SceneObject& copy = engine->spawn(a.sceneObject());
    Transform* copiedC = copy.transform().find("b/c");
    ASSERT_NE(copiedC, nullptr);
    expectNear(copiedC->position(), c.position());
    copy.transform().setLocalPosition({0, 0, 0});
    expectWorld(*copiedC);
    expectWorld(c);
}

} // namespace

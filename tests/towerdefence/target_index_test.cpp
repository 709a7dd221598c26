// The shared target search gives what a walk over every tagged object gives, also for ties, objects
// off the grid, inactive or retagged objects, and objects created or removed between searches.
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "towerdefence/target_index.h"
#include "towerdefence/td_fixture.h"

namespace {

// The plain walk: the first object with the smallest distance, if within range.
ks::SceneObject* walk(ks::Engine& e, const std::string& tag, ks::Vector3 from, float range) {
    ks::SceneObject* best = nullptr;
    float shortest = std::numeric_limits<float>::infinity();
    for (ks::SceneObject* o : e.findAllWithTag(tag)) {
        const float d = ks::Vector3::distance(from, o->transform().position());
        if (d < shortest) {
            shortest = d;
            best = o;
        }
    }
    return best && shortest <= range ? best : nullptr;
}

class TargetIndexTest : public kstest::TdFixture {
protected:
    void SetUp() override { start("[]"); }
    ks::SceneObject& make(ks::Vector3 p, const std::string& tag = "Enemy") {
        ks::SceneObject& o = engine->createObject("O");
        o.setTag(tag);
        o.transform().setPosition(p);
        return o;
    }
    void expectSame(ks::Vector3 from, float range, const char* what) {
        EXPECT_EQ(TargetIndex::nearest(*engine, "Enemy", from, range), walk(*engine, "Enemy", from, range))
            << what << " from " << from.x << "," << from.y << "," << from.z << " range " << range;
    }
};

TEST_F(TargetIndexTest, AgreesWithAWalkOverEveryTaggedObject) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-120, 120);
    // Positions on a coarse lattice so that ties happen.
    auto lattice = [&] { return std::round(pos(rng) / 4) * 4; };
    for (int i = 0; i < 600; ++i) {
        ks::SceneObject& o =
            make({lattice(), i % 7 == 0 ? lattice() : 0, lattice()}, i % 5 == 0 ? "Other" : "Enemy");
        if (i % 11 == 0) o.setActive(false);
    }
    make({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    make({std::numeric_limits<float>::infinity(), 0, 3});
    make({1e9f, 0, -1e9f});
    for (int round = 0; round < 3; ++round) {
        for (int q = 0; q < 300; ++q) {
            const float range = std::uniform_real_distribution<float>(0, 40)(rng);
            expectSame({lattice(), 0, lattice()}, range, "lattice point");
            expectSame({pos(rng), pos(rng) / 10, pos(rng)}, range, "anywhere");
        }
        for (float range : {-1.0f, 0.0f, 1e7f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()})
            expectSame({0, 0, 0}, range, "odd range");
        expectSame({std::numeric_limits<float>::quiet_NaN(), 0, 0}, 10, "odd turret");
        // The scene changes between frames: objects move, go and come.
        for (ks::SceneObject* o : engine->findAllWithTag("Enemy"))
            o->transform().translate({3, 0, -2});
        int k = 0;
        for (ks::SceneObject* o : engine->findAllWithTag("Enemy"))
            if (k++ % 9 == 0) engine->destroy(*o);
        step();
        for (int i = 0; i < 50; ++i)
            make({lattice(), 0, lattice()});
    }
}

TEST_F(TargetIndexTest, SeesObjectsCreatedRemovedOrSwitchedOffWithinTheFrame) {
    ks::SceneObject& far = make({0, 0, 10});
    step();
    EXPECT_EQ(TargetIndex::nearest(*engine, "Enemy", {0, 0, 0}, 15), &far);
    ks::SceneObject& near = make({0, 0, 2}); // created by a routine between two turrets' searches
    EXPECT_EQ(TargetIndex::nearest(*engine, "Enemy", {0, 0, 0}, 15), &near);
    near.setActive(false);
    EXPECT_EQ(TargetIndex::nearest(*engine, "Enemy", {0, 0, 0}, 15), &far);
    far.setTag("Untagged");
    EXPECT_EQ(TargetIndex::nearest(*engine, "Enemy", {0, 0, 0}, 15), nullptr);
    step();
    EXPECT_EQ(TargetIndex::nearest(*engine, "Untagged", {0, 0, 0}, 15), &far);
    engine->destroy(far);
    step();
    EXPECT_EQ(TargetIndex::nearest(*engine, "Untagged", {0, 0, 0}, 15), nullptr);
}

TEST_F(TargetIndexTest, MeasuresObjectsMovedBetweenSearchesOfOneFrame) {
    // The searches read the positions gathered at the first one only while nothing has moved since.
    ks::SceneObject& a = make({0, 0, 10});
    ks::SceneObject& b = make({0, 0, 12});
    ks::SceneObject& carrier = engine->createObject("Carrier");
    carrier.transform().setPosition({0, 0, 14});
    ks::SceneObject& child = engine->createObject("Child", &carrier.transform());
    child.setTag("Enemy");
    step();
    EXPECT_EQ(TargetIndex::nearest(*engine, "Enemy", {0, 0, 0}, 15), &a);
    b.transform().setPosition({0, 0, 5});
    EXPECT_EQ(TargetIndex::nearest(*engine, "Enemy", {0, 0, 0}, 15), &b);
    EXPECT_EQ(TargetIndex::nearest(*engine, "Enemy", {0, 0, 0}, 15), &b); // again, nothing moved
    carrier.transform().setPosition({0, 0, 1});                           // the child moves with its parent
    EXPECT_EQ(TargetIndex::nearest(*engine, "Enemy", {0, 0, 0}, 15), &child);
    child.transform().setLocalPosition({0, 0, 20});
    EXPECT_EQ(TargetIndex::nearest(*engine, "Enemy", {0, 0, 0}, 15), &b);
    b.transform().translate({0, 0, 20}, ks::Space::World);
    EXPECT_EQ(TargetIndex::nearest(*engine, "Enemy", {0, 0, 0}, 15), &a);
    a.transform().setPosition({0, 0, 16});
    EXPECT_EQ(TargetIndex::nearest(*engine, "Enemy", {0, 0, 0}, 15), nullptr);
}

} // namespace

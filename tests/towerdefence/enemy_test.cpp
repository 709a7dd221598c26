// Enemies walking the path: damage and a single death, the slow, arrival at a point, and the end of
// the path, including an enemy that arrives and is killed in the same frame.
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/component_type.h"
#include "towerdefence/enemy.h"
#include "towerdefence/enemy_movement.h"
#include "towerdefence/td_fixture.h"

namespace {

// Deals damage to an enemy in its per-frame step, after the enemies made before it have moved.
class TdTestHitter : public ks::Component {
public:
    ks::Ref<Enemy> target;
    float amount = 0;
    void onUpdate() override {
        if (target) target->TakeDamage(amount);
    }
};

} // namespace

KS_COMPONENT(TdTestHitter) {
    t.field("target", &TdTestHitter::target);
    t.field("amount", &TdTestHitter::amount);
}

namespace {

class EnemyTest : public kstest::TdFixture {
protected:
    // A path through `points` and one enemy at `at`; `extra` adds objects after the enemy.
    void level(const std::string& points, ks::Vector3 at, const std::string& enemyFields = "",
               const std::string& extra = "") {
        templ("Death", R"({"name": "Death"})");
        start(R"([{"name": "Stats", "components": [{"type": "PlayerStats"}]},
                  {"name": "Path", "components": [{"type": "Waypoints"}], "children": [)" +
              points + R"(]},
                  {"name": "Enemy", "tag": "Enemy", "position": [)" +
              std::to_string(at.x) + "," + std::to_string(at.y) + "," + std::to_string(at.z) +
              R"(], "components": [
                     {"type": "Enemy", "fields": {"deathEffect": {"template": "Death"}, "healthBar": "Enemy/Bar")" +
              enemyFields + R"(}},
                     {"type": "EnemyMovement"}],
                   "children": [{"name": "Bar", "components": [{"type": "Image"}]}]})" +
              extra + "]");
        WaveSpawner::EnemiesAlive = 1;
    }
    // Also once the enemy is dying (its components are then no longer looked up by type).
    Enemy& enemy() const { return *enemyOn(obj("Enemy")); }
    float bar() const { return enemy().healthBar->fillAmount; }
    bool enemyGone() const { return engine->findByPath("Enemy") == nullptr; }
    int deaths() const {
        int n = 0;
        for (ks::SceneObject* o : engine->sceneObjects())
            n += o->name() == "Death";
        return n;
    }
    static constexpr const char* kFarPath = R"({"name": "P0", "position": [0, 0, 1000]})";
};

TEST_F(EnemyTest, TwoHitsOfFiftyKillTheDefaultEnemyAndPayOnce) {
    level(kFarPath, {0, 0, 0});
    step();
    enemy().TakeDamage(50);
    EXPECT_FLOAT_EQ(bar(), 0.5f);
    EXPECT_EQ(PlayerStats::Money, 400);
    enemy().TakeDamage(50);
    EXPECT_EQ(PlayerStats::Money, 450);
    EXPECT_EQ(WaveSpawner::EnemiesAlive, 0);
    EXPECT_EQ(deaths(), 1);
    // More damage before the removal: health and bar go down, nothing more is paid or counted.
    enemy().TakeDamage(30);
    EXPECT_EQ(field(enemy(), "health"), -30.0);
    EXPECT_FLOAT_EQ(bar(), 0.0f);
    EXPECT_EQ(PlayerStats::Money, 450);
    EXPECT_EQ(WaveSpawner::EnemiesAlive, 0);
    EXPECT_EQ(deaths(), 1);
    step();
    EXPECT_TRUE(enemyGone());
    step(5 * 60);
    EXPECT_EQ(deaths(), 0);
}

TEST_F(EnemyTest, ASlowLastsOneMovementStepAndDoesNotStack) {
    level(kFarPath, {0, 0, 0});
    step(); // starts and walks one step at 10
    float z = obj("Enemy").transform().position().z;
    auto walked = [&] {
        step();
        float now = obj("Enemy").transform().position().z;
        float d = now - z;
        z = now;
        return d;
    };
    enemy().Slow(0.5f);
    enemy().Slow(0.5f);
    EXPECT_NEAR(walked(), 5.0f / 60, 1e-5);
    EXPECT_NEAR(walked(), 10.0f / 60, 1e-5);
    EXPECT_EQ(field(enemy(), "speed"), 10.0);
}

TEST_F(EnemyTest, ArrivalCountsFromADistanceOfExactlyPointFour) {
    // At 4 units a second and 1/64 s a frame, one step is exactly 1/16: the first frame leaves the
    // enemy at exactly 0.4 from the point, or one float beyond it.
    const float exact = 0.4f + 0.0625f;
    struct Case {
        float start;
        int index;
    };
    const std::vector<Case> cases = {{exact, 1}, {std::nextafter(exact, 1.0f), 0}};
    for (const Case& c : cases) {
        level(R"({"name": "P0", "position": [0, 0, 0]}, {"name": "P1", "position": [0, 0, 50]})", {0, 0, 0},
              R"(, "startSpeed": 4)");
        obj("Enemy").transform().setPosition({c.start, 0, 0});
        step(1, 1.0 / 64);
        EXPECT_EQ(field(component<EnemyMovement>("Enemy"), "wavepointIndex"), c.index) << c.start;
    }
}

TEST_F(EnemyTest, AStepPastAPointWalksBackOnTheNextFrame) {
    level(R"({"name": "P0", "position": [0, 0, 0]}, {"name": "P1", "position": [0, 0, 50]})", {1.5f, 0, 0},
          R"(, "startSpeed": 60)");
    step();
    EXPECT_NEAR(obj("Enemy").transform().position().x, 0.5f, 1e-5);
    step();
    EXPECT_NEAR(obj("Enemy").transform().position().x, -0.5f, 1e-5);
    EXPECT_EQ(field(component<EnemyMovement>("Enemy"), "wavepointIndex"), 0);
}

TEST_F(EnemyTest, PointsAreVisitedInTheOrderOfThePathsChildren) {
    level(R"({"name": "Z", "position": [0, 0, 1]}, {"name": "A", "position": [0, 0, 2]},
             {"name": "M", "position": [0, 0, 3]})",
          {0, 0, 0});
    ASSERT_EQ(Waypoints::points.size(), 3u);
    EXPECT_EQ(Waypoints::points[0]->sceneObject().name(), "Z");
    EXPECT_EQ(Waypoints::points[2]->sceneObject().name(), "M");
    step(); // heads for Z first
    EXPECT_EQ(field(component<EnemyMovement>("Enemy"), "target"), "Path/Z");
}

TEST_F(EnemyTest, TheEndOfThePathCostsOneLifeAndPaysNothing) {
    level(R"({"name": "End", "position": [0, 0, 1]})", {0, 0, 0}, R"(, "worth": 500)");
    step(6); // one unit at 10 a second: arrives within 0.4 on the fourth frame
    EXPECT_TRUE(enemyGone());
    EXPECT_EQ(PlayerStats::Lives, 19);
    EXPECT_EQ(PlayerStats::Money, 400);
    EXPECT_EQ(WaveSpawner::EnemiesAlive, 0);
    EXPECT_EQ(deaths(), 0);
}

TEST_F(EnemyTest, AnEnemyThatArrivesAndIsKilledInTheSameFrameIsCountedOutOnce) {
    // The hitter runs after the enemy has reached the end of the path in the same frame.
    level(R"({"name": "End", "position": [0, 0, 0]})", {0, 0, 0.1f}, "",
          R"(, {"name": "Hitter", "components": [{"type": "TdTestHitter",
                  "fields": {"target": "Enemy", "amount": 1000}}]})");
    step();
    step();
    EXPECT_TRUE(enemyGone());
    EXPECT_EQ(PlayerStats::Lives, 19);
    EXPECT_EQ(WaveSpawner::EnemiesAlive, 0);
    EXPECT_EQ(PlayerStats::Money, 400);
    EXPECT_EQ(deaths(), 0);
}

TEST_F(EnemyTest, WithoutPathPointsAnEnemyEndsItsPathOnItsFirstStep) {
    level("", {0, 0, 0});
    step();
    step();
    EXPECT_TRUE(enemyGone());
    EXPECT_EQ(PlayerStats::Lives, 19);
    EXPECT_EQ(WaveSpawner::EnemiesAlive, 0);
    EXPECT_EQ(problems(), 0) << problemText();
}

} // namespace

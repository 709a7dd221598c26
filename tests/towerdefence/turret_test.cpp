// Turrets: the target search (nearest first, ties to the first found, range inclusive, every half
// second), turning without tilt, the fire countdown, and the laser's damage, slow and beam parts.
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "towerdefence/enemy.h"
#include "towerdefence/td_fixture.h"
#include "towerdefence/turret.h"

namespace {

constexpr double kStep = 1.0 / 64; // exact in binary: the half-second search is every 32 frames

class TurretTest : public kstest::TdFixture {
protected:
    void step(int n = 1) { TdFixture::step(n, kStep); }
    // A turret at the origin and one enemy per position, named E0, E1, ...; `walk` gives the enemies
    // an EnemyMovement along a path from their place towards +x.
    void level(const std::vector<ks::Vector3>& enemies, const std::string& turretFields = "", int damage = 0,
               bool walk = false) {
        templ("Death", R"({"name": "Death"})");
        templ("Impact", R"({"name": "Impact"})");
        templ(
            "B",
            R"({"name": "B", "components": [{"type": "Bullet", "fields": {"impactEffect": {"template": "Impact"},
                        "damage": )" +
                std::to_string(damage) + "}}]}");
        std::string objects = R"([{"name": "Stats", "components": [{"type": "PlayerStats"}]},
          {"name": "Path", "components": [{"type": "Waypoints"}], "children": [{"name": "Far", "position": [1000, 0, 5]}]},
          {"name": "Turret", "components": [{"type": "Turret", "fields": {"bulletPrefab": {"template": "B"},
              "partToRotate": "Turret/Head", "firePoint": "Turret/Head/Fire", "lineRenderer": "Turret/Head/Fire",
              "impactEffect": "Turret/Impact", "impactLight": "Turret/Impact")" +
                              turretFields + R"(}}],
           "children": [{"name": "Head", "children": [{"name": "Fire", "position": [0, 1, 1],
                           "components": [{"type": "LineRenderer", "enabled": false}]}]},
                        {"name": "Impact", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}},
                                                          {"type": "Light", "enabled": false}]}]})";
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            const ks::Vector3 p = enemies[i];
            objects += R"(, {"name": "E)" + std::to_string(i) + R"(", "tag": "Enemy", "position": [)" +
                       std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) +
                       R"(], "components": [{"type": "Enemy", "fields": {"deathEffect": {"template": "Death"},
                       "healthBar": "E)" +
                       std::to_string(i) + R"(/Bar"}})" + (walk ? R"(, {"type": "EnemyMovement"})" : "") +
                       R"(], "children": [{"name": "Bar", "components": [{"type": "Image"}]}]})";
        }
        start(objects + "]");
    }
    Turret& turret() const { return component<Turret>("Turret"); }
    std::string target() const {
        const nlohmann::json t = field(turret(), "target");
        return t.is_null() ? "" : t.get<std::string>();
    }
    float countdown() const { return field(turret(), "fireCountdown").get<float>(); }
    // Frames (counted from now) in which the turret fired, over the next `n` frames.
    std::vector<int> shotFrames(int n) {
        std::vector<int> shots;
        for (int i = 1; i <= n; ++i) {
            const float before = countdown();
            step();
            if (countdown() > before) shots.push_back(i);
        }
        return shots;
    }
};

TEST_F(TurretTest, TheSearchTakesTheNearestEnemyInRange) {
    struct Case {
        const char* name;
        std::vector<ks::Vector3> enemies;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"nearest wins", {{0, 0, 9}, {0, 0, 4}, {6, 0, 0}}, "E1"},
        {"a tie goes to the one found first", {{3, 0, 4}, {-5, 0, 0}, {0, 0, 5}}, "E0"},
        {"exactly at range", {{0, 0, 15}}, "E0"},
        {"just beyond range", {{0, 0, 15.001f}}, ""},
        {"height counts", {{0, 12, 12}}, ""},
        {"no enemies", {}, ""},
    };
    for (const Case& c : cases) {
        level(c.enemies);
        turret().UpdateTarget();
        EXPECT_EQ(target(), c.expected) << c.name;
    }
}

TEST_F(TurretTest, TheTargetChangesOnlyAtASearchEveryHalfSecond) {
    level({{0, 0, 10}, {0, 0, 12}});
    step(2); // the first search runs in the frame after the start, then every 32 frames
    ASSERT_EQ(target(), "E0");
    obj("E0").transform().setPosition({0, 0, 40}); // walks out of range
    obj("E1").transform().setPosition({0, 0, 2});  // a nearer one comes in
    step(30);
    EXPECT_EQ(target(), "E0");
    step();
    EXPECT_EQ(target(), "E1");
    // Its target killed, the turret stays idle until the next search, with others in range.
    obj("E0").transform().setPosition({0, 0, 3});
    component<Enemy>("E1").TakeDamage(1000);
    step(2);
    EXPECT_EQ(target(), "");
    step(29);
    EXPECT_EQ(target(), "");
    step();
    EXPECT_EQ(target(), "E0");
}

TEST_F(TurretTest, BulletsComeAtTheFireRate) {
    struct Case {
        float rate;
        int gap; // frames at 64 a second
    };
    for (const Case& c : std::vector<Case>{{1, 64}, {2, 32}}) {
        level({{0, 0, 10}}, R"(, "fireRate": )" + std::to_string(c.rate));
        step(2); // searched
        const std::vector<int> shots = shotFrames(200);
        ASSERT_GE(shots.size(), 3u) << c.rate;
        EXPECT_EQ(shots[0], 1) << "the first frame with a target fires";
        for (std::size_t i = 1; i < shots.size(); ++i)
            EXPECT_EQ(shots[i] - shots[i - 1], c.gap) << c.rate;
    }
}

TEST_F(TurretTest, ACountdownLeftWhenTheTargetWasLostRunsOnWithTheNextTarget) {
    level({{0, 0, 10}});
    step(2);
    ASSERT_EQ(shotFrames(1), std::vector<int>{1});
    step(29);                                       // about half the second between shots
    obj("E0").transform().setPosition({0, 0, 100}); // out of range at the next search
    step(20);
    ASSERT_EQ(target(), "");
    const float left = countdown();
    EXPECT_GT(left, 0.3f);
    EXPECT_LT(left, 0.7f);
    step(64);
    EXPECT_FLOAT_EQ(countdown(), left); // stands still without a target
    obj("E0").transform().setPosition({0, 0, 10});
    int engaged = 0;
    while (target().empty() && engaged < 40) {
        step();
        ++engaged;
    }
    ASSERT_EQ(target(), "E0");
    const std::vector<int> shots = shotFrames(60);
    ASSERT_FALSE(shots.empty());
    EXPECT_NEAR(shots[0], left * 64, 2); // not at once: when the rest of the countdown has run down
}

TEST_F(TurretTest, TheRotatingPartTurnsAboutTheVerticalOnly) {
    for (float height : {-8.0f, 0.0f, 9.0f}) {
        level({{8, height, 8}});
        step(2);
        ks::Transform& head = obj("Turret/Head").transform();
        step();
        const float first = head.eulerAngles().y;
        EXPECT_GT(first, 1.0f);
        EXPECT_LT(first, 45.0f); // closes part of the angle each frame
        step(120);
        const ks::Vector3 e = head.eulerAngles();
        EXPECT_NEAR(e.y, 45, 0.5) << height;
        EXPECT_NEAR(std::fmod(e.x + 180, 360) - 180, 0, 1e-3) << height;
        EXPECT_NEAR(std::fmod(e.z + 180, 360) - 180, 0, 1e-3) << height;
    }
}

TEST_F(TurretTest, TheLaserBurnsAndSlowsItsTargetAndShowsItsBeamWhileEngaged) {
    level({{-8, 0, 5}}, R"(, "useLaser": true)", 0, true);
    auto& beam = component<ks::LineRenderer>("Turret/Head/Fire");
    auto& effect = component<ks::ParticleSystem>("Turret/Impact");
    auto& light = component<ks::Light>("Turret/Impact");
    step(2); // searched: engaged from the next frame
    EXPECT_FALSE(beam.enabled());
    float x = obj("E0").transform().position().x;
    step();
    EXPECT_TRUE(beam.enabled());
    EXPECT_TRUE(effect.isPlaying());
    EXPECT_TRUE(light.enabled());
    // Half speed while hit.
    EXPECT_NEAR(obj("E0").transform().position().x - x, 5.0f / 64, 1e-4);
    // The beam from the fire point to where the target stood; the effect one unit short of that end,
    // facing the turret.
    const ks::Vector3 fire = obj("Turret/Head/Fire").transform().position();
    ASSERT_EQ(beam.positionCount(), 2);
    EXPECT_TRUE(ks::Vector3::approxEqual(beam.positions[0], fire));
    EXPECT_TRUE(ks::Vector3::approxEqual(beam.positions[1], {x, 0, 5}));
    const ks::Vector3 back = (fire - beam.positions[1]).normalized();
    EXPECT_TRUE(ks::Vector3::approxEqual(effect.transform().position(), beam.positions[1] + back));
    EXPECT_TRUE(ks::Vector3::approxEqual(effect.transform().forward(), back, 1e-3f));

    // 100 health at 30 a second: about 3.3 s of beam.
    int frames = 1; // frames of beam so far
    while (engine->findByPath("E0") && frames < 400) {
        step();
        ++frames;
    }
    EXPECT_NEAR(frames / 64.0, 100.0 / 30, 0.05);
    EXPECT_EQ(PlayerStats::Money, 450);
    step();
    EXPECT_FALSE(beam.enabled());
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_FALSE(light.enabled());
}

} // namespace

// Bullets: the strike within one frame's travel, homing, a vanished target, direct hits and the
// explosion that hurts every enemy collider within its radius.
#include <string>
#include <vector>

#include "towerdefence/bullet.h"
#include "towerdefence/enemy.h"
#include "towerdefence/td_fixture.h"

namespace {

class BulletTest : public kstest::TdFixture {
protected:
    // A bullet at the origin and the given objects; each named "E..." is an enemy with a health bar.
    void level(const std::string& bulletFields, const std::string& objects) {
        templ("Death", R"({"name": "Death"})");
        templ("Impact", R"({"name": "Impact"})");
        // `bulletFields` is pasted after the impactEffect field and `objects` after the bullet
        // object, so text given for either must begin with a comma. An empty string is fine for
        // both.
        start(R"([{"name": "Stats", "components": [{"type": "PlayerStats"}]},
                  {"name": "Bullet", "components": [{"type": "Bullet", "fields": {"impactEffect": {"template": "Impact"})" +
              bulletFields + "}}]}" + objects + "]");
    }
    // The text begins with a comma, so results can be joined with + and put straight after the
    // bullet in level(). `fields` needs its own leading comma, while `colliders` must come without
    // one: it is added here, and left out when there are no colliders, to keep the JSON valid.
    static std::string
    enemy(const std::string& name, ks::Vector3 p, const std::string& tag = "Enemy",
          const std::string& colliders =
              R"({"type": "SphereCollider", "fields": {"radius": 0.5, "isTrigger": true}})",
          const std::string& fields = "") {
        return R"(, {"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" +
               std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) +
               R"(], "components": [{"type": "Enemy", "fields": {"deathEffect": {"template": "Death"}, "healthBar": ")" +
               name + R"(/Bar")" + fields + "}}" + (colliders.empty() ? "" : ", " + colliders) +
               R"(], "children": [{"name": "Bar", "components": [{"type": "Image"}]}]})";
    }
    Bullet& bullet() const { return component<Bullet>("Bullet"); }
    bool bulletGone() const { return engine->findByPath("Bullet") == nullptr; }
    // Goes through enemyOn rather than a look-up by type, since a dying enemy's components are no
    // longer found that way and some tests read health after death.
    float health(const std::string& name) const { return field(*enemyOn(obj(name)), "health").get<float>(); }
    int impacts() const {
        int n = 0;
        for (ks::SceneObject* o : engine->sceneObjects())
            n += o->name() == "Impact";
        return n;
    }
    void seek(const std::string& name) { bullet().Seek(&obj(name).transform()); }
};

// The target is 1.1 away and one frame's travel is about 1.167, so the hit comes in the first
// frame. The impact effect at the origin shows that the bullet struck from where it stood.
TEST_F(BulletTest, ATargetWithinThisFramesTravelIsStruckWithoutMoving) {
    level("", enemy("E", {0, 0, 1.1f}));
    seek("E");
    step();
    EXPECT_EQ(health("E"), 50);
    EXPECT_EQ(impacts(), 1);
    ASSERT_EQ(engine->findAllWithTag("Enemy").size(), 1u);
    for (ks::SceneObject* o : engine->sceneObjects()) {
        if (o->name() == "Impact") {
            EXPECT_EQ(o->transform().position(), ks::Vector3(0, 0, 0));
        }
    }
    step();
    EXPECT_TRUE(bulletGone());
}

TEST_F(BulletTest, AFartherTargetIsApproachedByOneFramesTravelFacingIt) {
    // The offset (0, 3, 4) has length 5, well beyond one frame's travel, so the bullet covers
    // 70/60 units along (0, 0.6, 0.8) and does no damage yet.
    level("", enemy("E", {0, 3, 4}));
    seek("E");
    step();
    const ks::Transform& b = obj("Bullet").transform();
    EXPECT_NEAR(b.position().magnitude(), 70.0f / 60, 1e-4);
    EXPECT_TRUE(ks::Vector3::approxEqual(b.forward(), ks::Vector3(0, 3, 4).normalized(), 1e-4f));
    EXPECT_EQ(health("E"), 100);
}

TEST_F(BulletTest, WhilePausedABulletStaysAndStrikesATargetAtItsOwnPosition) {
    level("", enemy("Far", {0, 0, 5}) + enemy("Here", {0, 0, 0}));
    // With a time scale of 0 the travel in a frame is 0 as well. A target 5 units off is out of
    // reach, but one at distance 0 still counts as reached, so the comparison has to include
    // equality.
    engine->time().setTimeScale(0);
    seek("Far");
    step(3);
    EXPECT_EQ(obj("Bullet").transform().position(), ks::Vector3(0, 0, 0));
    EXPECT_EQ(health("Far"), 100);
    seek("Here");
    step();
    EXPECT_EQ(health("Here"), 50);
}

TEST_F(BulletTest, ABulletWhoseTargetHasGoneVanishesWithoutEffectOrDamage) {
    // At 20 units the bullet is still far away after the two frames it flies, so it cannot hit
    // before the enemy is removed. It finds the target missing only in the third frame, and the
    // 450 is the 400 at the start plus the 50 paid for the other kill.
    level("", enemy("E", {0, 0, 20}));
    seek("E");
    step();
    enemyOn(obj("E"))->TakeDamage(100); // killed by another turret
    step();                             // removed at the end of this frame
    EXPECT_FALSE(bulletGone());
    step();
    EXPECT_TRUE(bulletGone());
    EXPECT_EQ(impacts(), 0);
    EXPECT_EQ(PlayerStats::Money, 450);
}

TEST_F(BulletTest, TwoDirectHitsKillTheDefaultEnemy) {
    // The first bullet is 0.5 away and hits in frame one. The copy starts 1.5 away, closes to
    // about 0.333 and hits in frame two, which takes health from 100 to 50 to 0 and pays 50.
    level("", enemy("E", {0, 0, 0.5f}));
    // A second bullet one frame farther away.
    ks::SceneObject& second = engine->spawn(obj("Bullet"), {0, 0, -1}, ks::Quaternion::identity());
    second.getComponent<Bullet>()->Seek(&obj("E").transform());
    seek("E");
    step();
    EXPECT_EQ(health("E"), 50);
    step();
    EXPECT_EQ(PlayerStats::Money, 450);
    step();
    EXPECT_EQ(engine->findByPath("E"), nullptr);
}

TEST_F(BulletTest, AnExplosionHurtsEveryEnemyColliderWithinItsRadius) {
    const std::string twoColliders =
        R"({"type": "SphereCollider", "fields": {"radius": 0.5, "isTrigger": true}},
        {"type": "BoxCollider", "fields": {"isTrigger": true}})";
    // The target is within reach, so the blast is centred on the origin. Near is about 3.16 away
    // and inside the radius of 5; Outside is about 9.06 away, too far even with its collider's
    // 0.5. Friend and NoCollider are close enough but lack the tag or the collider.
    level(R"(, "explosionRadius": 5)",
          enemy("Target", {0, 0, 1}) + enemy("Near", {3, 0, 1}) +
              enemy("Twice", {0, 0, -3}, "Enemy", twoColliders, R"(, "startHealth": 150)") +
              enemy("Outside", {9, 0, 1}) + enemy("Friend", {1, 0, 0}, "Untagged") +
              enemy("NoCollider", {0, 0, 2}, "Enemy", ""));
    seek("Target");
    step();
    EXPECT_EQ(health("Target"), 50);
    EXPECT_EQ(health("Near"), 50);
    // Starting from 150, the two colliders cost 50 each and leave 50. With the default 100 the
    // enemy would have died.
    EXPECT_EQ(health("Twice"), 50); // once per collider inside
    EXPECT_EQ(health("Outside"), 100);
    EXPECT_EQ(health("Friend"), 100);
    EXPECT_EQ(health("NoCollider"), 100);
    EXPECT_EQ(impacts(), 1);
    EXPECT_EQ(problems(), 0) << problemText();
}

TEST_F(BulletTest, ATargetKilledEarlierInTheFrameStillTakesTheDamageButPaysOnce) {
    level("", enemy("E", {0, 0, 1.5f}));
    seek("E");
    step(); // the bullet closes in
    // No frame may run between this call and the strike, because the frame's end would remove the
    // enemy. Health goes from 100 to 0 and then to -50.
    enemyOn(obj("E"))->TakeDamage(100);
    bullet().HitTarget(); // strikes the dying enemy before it is removed
    EXPECT_EQ(health("E"), -50);
    EXPECT_EQ(impacts(), 1);
    EXPECT_EQ(PlayerStats::Money, 450);
    EXPECT_EQ(WaveSpawner::EnemiesAlive, -1); // counted out once (nothing counted it in here)
}

} // namespace

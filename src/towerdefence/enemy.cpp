#include "towerdefence/enemy.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "towerdefence/player_stats.h"
#include "towerdefence/wave_spawner.h"

void Enemy::onStart() {
    speed = startSpeed;
    health = startHealth;
}

void Enemy::TakeDamage(float amount) {
    health -= amount;
    // The bar shows a fraction: 50 health left of 100 fills 0.5.
    healthBar->fillAmount = health / startHealth;
    if (health <= 0 && !isDead) Die();
}

void Enemy::Slow(float pct) {
    // Computed from startSpeed, not the current speed: 0.3 off 10 gives 7 however often it is
    // applied.
    speed = startSpeed * (1 - pct);
}

void Enemy::Die() {
    // TakeDamage tests this flag before calling, which keeps the reward and the count to a single
    // payment.
    isDead = true;
    PlayerStats::Money += worth;
    ks::SceneObject& effect =
        engine().spawn(*deathEffect, transform().position(), ks::Quaternion::identity());
    engine().destroy(effect, 5);
    --WaveSpawner::EnemiesAlive;
    engine().destroy(sceneObject());
}

Enemy* enemyOn(const ks::SceneObject& o) {
    for (const auto& c : o.components())
        if (auto* e = dynamic_cast<Enemy*>(c.get())) return e;
    return nullptr;
}

void describe(ks::TypeBuilder<Enemy>& t) {
    t.field("startSpeed", &Enemy::startSpeed);
    t.field("speed", &Enemy::speed);
    t.field("startHealth", &Enemy::startHealth);
    t.field("health", &Enemy::health);
    t.field("worth", &Enemy::worth);
    t.field("deathEffect", &Enemy::deathEffect).required();
    t.field("healthBar", &Enemy::healthBar).required();
    t.field("isDead", &Enemy::isDead);
    t.handler("TakeDamage", &Enemy::TakeDamage);
    t.handler("Slow", &Enemy::Slow);
    t.handler("Die", &Enemy::Die);
}

KS_COMPONENT(Enemy) {
    describe(t);
}

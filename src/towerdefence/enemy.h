#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_image.h"

namespace ks {
template <class T> class TypeBuilder;
}

// An enemy's health, speed and reward. It dies once: the reward is paid, the death effect shown and
// the enemy counted out of the wave, whatever further damage arrives before it is removed.
class Enemy : public ks::Component {
public:
    float startSpeed = 10;
    float speed = 10; // set at start; lowered by Slow until the next movement step
    float startHealth = 100;
    int worth = 50;
    ks::Ref<ks::SceneObject> deathEffect;
    ks::Ref<ks::UiImage> healthBar;

    void onStart() override;
    void TakeDamage(float amount);
    // Takes the fraction `pct` off the normal speed; repeated slows do not stack.
    void Slow(float pct);
    void Die();

private:
    friend class EnemyMovement;
    friend void describe(ks::TypeBuilder<Enemy>& t);
    float health = 100;  // set at start
    bool isDead = false; // dead or through the end of the path: counted out already
};

// The Enemy component of an object, also when the object is being destroyed this frame (damage still
// reaches an enemy killed earlier in the frame).
Enemy* enemyOn(const ks::SceneObject& o);

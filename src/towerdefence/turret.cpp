#include "towerdefence/turret.h"

#include "engine/core/engine.h"
#include "engine/math/mathf.h"
#include "engine/scene/component_type.h"
#include "towerdefence/bullet.h"
#include "towerdefence/enemy.h"
#include "towerdefence/target_index.h"

void Turret::onStart() {
    // The first search has no delay and the rest follow every half second, which spares a search
    // per frame. Between searches the turret keeps its target, even one that has walked out of
    // range.
    invokeRepeating([this] { UpdateTarget(); }, 0, 0.5f);
}

void Turret::UpdateTarget() {
    // The nearest tagged object (ties to the first found), measured from the turret's own position.
    ks::SceneObject* nearest = TargetIndex::nearest(engine(), enemyTag, transform().position(), range);
    if (nearest) {
        target = &nearest->transform();
        targetEnemy = enemyOn(*nearest);
    } else {
        target = nullptr;
    }
}

void Turret::onUpdate() {
    if (!target) {
        // The beam's own enabled flag tells whether it is still on, so the effects are switched
        // off once and not again in each idle frame.
        if (useLaser && lineRenderer->enabled()) {
            lineRenderer->setEnabled(false);
            impactEffect->stop();
            impactLight->setEnabled(false);
        }
        return;
    }
    LockOnTarget();
    if (useLaser) {
        Laser();
        return;
    }
    if (fireCountdown <= 0) {
        Shoot();
        // A fireRate of 2 gives 0.5 seconds between shots. The countdown runs only while there is
        // a target, so a turret that loses one resumes with the time left over.
        fireCountdown = 1 / fireRate;
    }
    fireCountdown -= engine().time().deltaTime();
}

void Turret::LockOnTarget() {
    const ks::Vector3 d = target->position() - transform().position();
    const ks::Quaternion look = ks::Quaternion::lookRotation(d, ks::Vector3::up());
    // The share of the remaining turn made this frame: speed 10 and a 0.02 second frame give 0.2.
    // The clamp stops a long frame from turning past the target.
    const float fraction = ks::mathf::clamp01(engine().time().deltaTime() * turnSpeed);
    ks::Transform& part = *partToRotate; // looked up once: nothing here can destroy it
    const ks::Quaternion r = ks::Quaternion::lerp(part.rotation(), look, fraction);
    // Only the turn about the vertical axis is kept, so the head stays level when the target is
    // higher or lower.
    part.setRotation(ks::Quaternion::euler(0, r.eulerAngleY(), 0));
}

void Turret::Laser() {
    // Scaled by frame time, so damage is per second: 30 over a 0.02 second frame takes 0.6.
    targetEnemy->TakeDamage(static_cast<float>(damageOverTime) * engine().time().deltaTime());
    targetEnemy->Slow(slowAmount);
    // Switched on only when off, so the particle effect is not started anew each frame.
    if (!lineRenderer->enabled()) {
        lineRenderer->setEnabled(true);
        impactEffect->play();
        impactLight->setEnabled(true);
    }
    const ks::Vector3 from = firePoint->position();
    const ks::Vector3 to = target->position();
    lineRenderer->setPosition(0, from);
    lineRenderer->setPosition(1, to);
    const ks::Vector3 d = from - to;
    ks::Transform& effect = impactEffect->transform();
    // One unit from the target back towards the muzzle: firing from x = 0 at x = 10 puts the
    // effect at x = 9, facing the turret.
    effect.setPosition(to + d.normalized());
    effect.setRotation(ks::Quaternion::lookRotation(d, ks::Vector3::up()));
}

void Turret::Shoot() {
    ks::SceneObject& bullet = engine().spawn(*bulletPrefab, firePoint->position(), firePoint->rotation());
    // A prefab without a Bullet is still spawned but gets no target.
    if (Bullet* b = bullet.getComponent<Bullet>()) b->Seek(target);
}

void describe(ks::TypeBuilder<Turret>& t) {
    t.field("target", &Turret::target);
    t.field("targetEnemy", &Turret::targetEnemy);
    t.field("range", &Turret::range);
    t.field("bulletPrefab", &Turret::bulletPrefab);
    t.field("fireRate", &Turret::fireRate);
    t.field("fireCountdown", &Turret::fireCountdown);
    t.field("useLaser", &Turret::useLaser);
    t.field("damageOverTime", &Turret::damageOverTime);
    t.field("slowAmount", &Turret::slowAmount);
    t.field("lineRenderer", &Turret::lineRenderer);
    t.field("impactEffect", &Turret::impactEffect);
    t.field("impactLight", &Turret::impactLight);
    t.field("enemyTag", &Turret::enemyTag);
    t.field("partToRotate", &Turret::partToRotate).required();
    t.field("turnSpeed", &Turret::turnSpeed);
    t.field("firePoint", &Turret::firePoint).required();
    t.handler("UpdateTarget", &Turret::UpdateTarget);
    t.handler("LockOnTarget", &Turret::LockOnTarget);
    t.handler("Laser", &Turret::Laser);
    t.handler("Shoot", &Turret::Shoot);
}

KS_COMPONENT(Turret) {
    describe(t);
}

#include "towerdefence/bullet.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component_type.h"
#include "towerdefence/enemy.h"

void Bullet::onUpdate() {
    if (!target) {
        engine().destroy(sceneObject());
        return;
    }
    ks::Transform& self = transform();
    const ks::Vector3 d = target->position() - self.position();
    const float travel = speed * engine().time().deltaTime();
    // Tested before moving, so the bullet cannot overshoot: at speed 70 and a 0.02 s frame it
    // travels 1.4, and a target 1.4 or less away is struck.
    if (d.magnitude() <= travel) {
        HitTarget();
        return;
    }
    self.translate(d.normalized() * travel, ks::Space::World);
    self.lookAt(target->position(), ks::Vector3::up());
}

void Bullet::HitTarget() {
    ks::Transform& self = transform();
    ks::SceneObject& effect = engine().spawn(*impactEffect, self.position(), self.rotation());
    engine().destroy(effect, 5);
    if (explosionRadius > 0)
        Explode();
    else
        Damage(*target);
    engine().destroy(sceneObject());
}

void Bullet::Explode() {
    // The tag and the Enemy component are both sought on the collider's own object.
    for (ks::Collider* c : ks::physics(engine()).overlapSphere(transform().position(), explosionRadius))
        if (c->sceneObject().tag() == "Enemy") Damage(c->transform());
}

void Bullet::Damage(ks::Transform& enemy) {
    // An object without an Enemy component is left unharmed.
    if (Enemy* e = enemyOn(enemy.sceneObject())) e->TakeDamage(static_cast<float>(damage));
}

void describe(ks::TypeBuilder<Bullet>& t) {
    t.field("target", &Bullet::target);
    t.field("speed", &Bullet::speed);
    t.field("damage", &Bullet::damage);
    t.field("explosionRadius", &Bullet::explosionRadius);
    t.field("impactEffect", &Bullet::impactEffect).required();
    t.handler("HitTarget", &Bullet::HitTarget);
    t.handler("Explode", &Bullet::Explode);
}

KS_COMPONENT(Bullet) {
    describe(t);
}

#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace ks {
template <class T> class TypeBuilder;
}

// A homing projectile: flies straight at its target's current position and strikes when the target
// is within this frame's travel, damaging the target alone or, with an explosion radius, every enemy
// within it. A bullet whose target has gone removes itself.
class Bullet : public ks::Component {
public:
    float speed = 70;
    int damage = 50;
    float explosionRadius = 0;
    ks::Ref<ks::SceneObject> impactEffect;

    void Seek(ks::Ref<ks::Transform> _target) { target = _target; }
    void onUpdate() override;
    void HitTarget();
    void Explode();
    void Damage(ks::Transform& enemy);

private:
    friend void describe(ks::TypeBuilder<Bullet>& t);
    ks::Ref<ks::Transform> target;
};

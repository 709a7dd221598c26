#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"

namespace ks {
template <class T> class TypeBuilder;
}

class Enemy;

// A turret: twice a second it looks for the nearest enemy in range, turns its rotating part toward
// its target about the vertical axis, and either fires bullets at a fixed rate or, in laser mode,
// burns and slows the target through a beam with an impact effect and light at its end.
class Turret : public ks::Component {
public:
    float range = 15;
    ks::Ref<ks::SceneObject> bulletPrefab;
    float fireRate = 1;
    bool useLaser = false;
    int damageOverTime = 30;
    float slowAmount = 0.5f;
    ks::Ref<ks::LineRenderer> lineRenderer;
    ks::Ref<ks::ParticleSystem> impactEffect;
    ks::Ref<ks::Light> impactLight;
    std::string enemyTag = "Enemy";
    ks::Ref<ks::Transform> partToRotate;
    float turnSpeed = 10;
    ks::Ref<ks::Transform> firePoint;

    void onStart() override;
    void onUpdate() override;
    void UpdateTarget();
    void LockOnTarget();
    void Laser();
    void Shoot();

private:
    friend void describe(ks::TypeBuilder<Turret>& t);
    ks::Ref<ks::Transform> target;
    ks::Ref<Enemy> targetEnemy;
    float fireCountdown = 0;
};

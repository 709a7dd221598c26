#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace ks {
template <class T> class TypeBuilder;
}

class Enemy;

// Walks its enemy from path point to path point; at the last one the enemy costs a life and goes.
class EnemyMovement : public ks::Component {
public:
    void onStart() override;
    void onUpdate() override;
    void GetNextWaypoint();
    void EndPath();

private:
    friend void describe(ks::TypeBuilder<EnemyMovement>& t);
    ks::Ref<ks::Transform> target;
    int wavepointIndex = 0;
    ks::Ref<Enemy> enemy;
};

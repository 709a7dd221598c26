#include "towerdefence/enemy_movement.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "towerdefence/enemy.h"
#include "towerdefence/player_stats.h"
#include "towerdefence/squared_range.h"
#include "towerdefence/wave_spawner.h"
#include "towerdefence/waypoints.h"

namespace {
// Within this distance of its point an enemy has reached it: compared squared, with no root per step.
const float kArrivedSquared = squaredRange(0.4f);
} // namespace

void EnemyMovement::onStart() {
    enemy = getComponent<Enemy>();
    // A level without path points has its end where the enemy stands: it arrives on its first step.
    if (!Waypoints::points.empty()) target = Waypoints::points.front();
}

void EnemyMovement::onUpdate() {
    if (Waypoints::points.empty()) {
        EndPath();
        return;
    }
    Enemy& self = *enemy;
    ks::Transform& body = transform();
    const ks::Vector3 goal = target->position(); // read once: nothing moves the point during this step
    const ks::Vector3 d = goal - body.position();
    body.translate(d.normalized() * self.speed * engine().time().deltaTime(), ks::Space::World);
    if ((body.position() - goal).sqrMagnitude() <= kArrivedSquared) GetNextWaypoint();
    self.speed = self.startSpeed;
}

void EnemyMovement::GetNextWaypoint() {
    if (wavepointIndex >= static_cast<int>(Waypoints::points.size()) - 1) {
        EndPath();
        return;
    }
    ++wavepointIndex;
    target = Waypoints::points[static_cast<std::size_t>(wavepointIndex)];
}

void EnemyMovement::EndPath() {
    // An enemy killed earlier in this frame has been counted out already; one that arrives is marked
    // so that a lethal hit later in the frame neither pays nor counts it out again.
    if (enemy->isDead) return;
    enemy->isDead = true;
    --PlayerStats::Lives;
    --WaveSpawner::EnemiesAlive;
    engine().destroy(sceneObject());
}

void describe(ks::TypeBuilder<EnemyMovement>& t) {
    t.field("target", &EnemyMovement::target);
    t.field("wavepointIndex", &EnemyMovement::wavepointIndex);
    t.field("enemy", &EnemyMovement::enemy);
    t.handler("GetNextWaypoint", &EnemyMovement::GetNextWaypoint);
    t.handler("EndPath", &EnemyMovement::EndPath);
}

KS_COMPONENT(EnemyMovement) {
    describe(t);
}

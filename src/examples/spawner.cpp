#include "examples/spawner.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

namespace examples {

// Shared by all spawners; nothing in this class resets it.
int Spawner::totalSpawned = 0;

void Spawner::onStart() {
    invokeRepeating([this] { spawnOne(); }, 0, period);
}

void Spawner::spawnOne() {
    // With the default step the third copy (spawned = 2) lands 2 units along x from the spawner.
    ks::Vector3 at = transform().position() + step * static_cast<float>(spawned);
    ks::SceneObject& copy = engine().spawn(*prototype, at, transform().rotation());
    engine().destroy(copy, lifetime);
    ++spawned;
    ++totalSpawned;
}

} // namespace examples

using examples::Spawner;
KS_COMPONENT(Spawner) {
    t.field("prototype", &Spawner::prototype).required();
    t.field("period", &Spawner::period);
    t.field("lifetime", &Spawner::lifetime);
    t.field("step", &Spawner::step);
    t.field("spawned", &Spawner::spawned);
    t.staticField("totalSpawned", &Spawner::totalSpawned);
}

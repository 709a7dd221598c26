#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace examples {

// Copies a template every `period` seconds at its own position, each copy lasting `lifetime`.
class Spawner : public ks::Component {
public:
    ks::Ref<ks::SceneObject> prototype;
    float period = 1;
    float lifetime = 2.5f;
    ks::Vector3 step{1, 0, 0};
    int spawned = 0;
    static int totalSpawned;
    void onStart() override;

private:
    void spawnOne();
};

} // namespace examples

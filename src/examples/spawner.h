#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/math.h"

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

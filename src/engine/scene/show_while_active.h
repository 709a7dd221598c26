#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace ks {

class SceneObject;

// Shows `targets` while this component is active and enabled and hides them when it stops being: a
// part of a scene that is switched on (a driving level's root) brings shared scenery with it.
class ShowWhileActive : public Component {
public:
    std::vector<Ref<SceneObject>> targets;

    void onEnable() override { show(true); }
    void onDisable() override { show(false); }

private:
    void show(bool on);
};

} // namespace ks

#include "probe.h"

#include <algorithm>

#include "engine/scene/component_type.h"

namespace kstest {

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

int indexOf(const std::string& entry) {
    auto& j = journal();
    auto it = std::find(j.begin(), j.end(), entry);
    return it == j.end() ? -1 : static_cast<int>(it - j.begin());
}

void Probe::onCreate() {
    note("create");
    if (deactivateSelfOnCreate) sceneObject().setActive(false);
}

void Probe::onUpdate() {
    note("update");
    if (spawnOnFirstUpdate && !spawned_) {
        spawned_ = true;
        auto& o = engine().createObject("Spawned");
        o.addComponent<Probe>().label = "Spawned";
    }
}

} // namespace kstest

using kstest::Probe;
KS_COMPONENT(Probe) {
    t.field("label", &Probe::label);
    t.field("spawnOnFirstUpdate", &Probe::spawnOnFirstUpdate);
    t.field("deactivateSelfOnCreate", &Probe::deactivateSelfOnCreate);
}

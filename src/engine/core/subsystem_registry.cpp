#include "engine/core/subsystem_registry.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace ks {

std::vector<SubsystemFactory>& subsystemFactories() {
    static std::vector<SubsystemFactory> factories;
    return factories;
}

void installSubsystems(Engine& engine) {
    std::vector<SubsystemFactory> sorted = subsystemFactories();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    for (const auto& f : sorted)
        if (auto s = f.create(engine)) engine.addSubsystem(std::move(s));
}

} // namespace ks

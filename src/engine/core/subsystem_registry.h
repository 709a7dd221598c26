#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/subsystem.h"

namespace ks {

// Services register a factory here from their own file; every new engine gets one of each, in
// `order` (lower first): physics 100, UI events 200, audio 300, render 900.
struct SubsystemFactory {
    int order;
    const char* name;
    std::function<std::unique_ptr<Subsystem>(Engine&)> create;
};

std::vector<SubsystemFactory>& subsystemFactories();

struct SubsystemRegistrar {
    SubsystemRegistrar(int order, const char* name,
                       std::function<std::unique_ptr<Subsystem>(Engine&)> create) {
        subsystemFactories().push_back({order, name, std::move(create)});
    }
};

// Adds every registered service to the engine, in order.
void installSubsystems(Engine& engine);

} // namespace ks

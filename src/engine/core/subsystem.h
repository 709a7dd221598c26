#pragma once

#include <nlohmann/json_fwd.hpp>

namespace ks {

class Engine;
class SceneObject;
class Component;

// A service that takes part in the frame (physics, UI events, audio, rendering). The engine calls
// these at fixed points of its frame; see Engine::frame.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual const char* name() const = 0;
    // After input is polled: deliver pointer events.
    virtual void beginFrame(Engine&) {}
    // Inside each physics step, after the components' physics-step hooks.
    virtual void physicsStep(Engine&, float) {}
    // After the late steps, before the immediate-mode GUI pass.
    virtual void afterLateUpdate(Engine&) {}
    virtual void render(Engine&) {}
    // An object left the hierarchy (deactivated or being destroyed).
    virtual void objectDeactivated(SceneObject&) {}
    // A component is about to be deleted: drop every pointer to it.
    virtual void componentDestroyed(Component&) {}
    virtual void sceneLoaded(Engine&) {}
    // Adds this service's part of the runner's state dump (the audio service fills "sounds").
    virtual void dump(nlohmann::json&) const {}
};

} // namespace ks

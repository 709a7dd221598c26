#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/hooks.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"

namespace ks {

class SceneObject;
class Transform;
class Collider;
struct Collision;
struct PointerEvent;
struct TypeInfo;

// A behaviour attached to one scene object. The engine calls the hooks below at its fixed moments;
// see Engine for the order within a frame.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    const TypeInfo* typeInfo() const { return type_; }
    std::string typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    template <class T> T* getComponent() const;

    // Timed routines: start running inside this call, up to their first wait; they end with the
    // object (destroyed or deactivated).
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    // A call after a delay, and a repeating call, both in scaled time; they end with the object.
    void invoke(std::function<void()> fn, float delay);
    void invokeRepeating(std::function<void()> fn, float delay, float rate);
    void cancelInvokes();
    bool isInvoking() const;

    // Hooks.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onPhysicsStep() {}
    virtual void onLateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onGui() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerExit(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}

private:
    friend class Engine;
    friend class SceneObject;
    friend class HookList;
    SceneObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    HookMask hooks_ = 0;
    bool enabled_ = true;
    bool live_ = false;    // enabled and active in hierarchy (the enable hook has run)
    bool created_ = false; // creation hook has run
    bool started_ = false; // start hook has run
    bool startQueued_ = false;
    std::uint32_t hookPlace_[4] = {}; // where each of the engine's hook lists keeps it
};

// Which hooks a component type overrides, found at compile time: &T::hook names the base's function
// exactly when T does not override it.
template <class T> constexpr HookMask hookMaskOf() {
    HookMask m = 0;
    if constexpr (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>) m |= HookMask(Hook::Update);
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>)
        m |= HookMask(Hook::PhysicsStep);
    if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>)
        m |= HookMask(Hook::LateUpdate);
    if constexpr (!std::is_same_v<decltype(&T::onGui), void (Component::*)()>) m |= HookMask(Hook::Gui);
    return m;
}

} // namespace ks

#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/log.h"
#include "engine/core/hook_list.h"
#include "engine/core/object_list.h"
#include "engine/core/object_table.h"
#include "engine/core/scene_object.h"
#include "engine/core/subsystem.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/time/scheduler.h"
#include "engine/time/time.h"

namespace ks {

class SceneManager;

struct EngineConfig {
    std::filesystem::path assets;     // the assets folder (scenes/, templates/, sounds/ ...)
    bool headless = true;             // no window, no sound device
    std::unique_ptr<PrefStore> prefs; // null: an in-memory store
    std::optional<std::filesystem::path> logFile;
    bool logToStderr = true;
};

// Owns every scene object and service of one running game. Engine state never lives in globals, so
// a test can build a fresh engine per case; the engine running on the current thread is current().
//
// One frame, in order:
//   1. pending start steps (every component that became live since the last frame, once);
//   2. input poll, then pointer events (subsystems' beginFrame);
//   3. physics steps from the scaled clock: physics-step hooks, then the simulation, then contacts;
//   4. per-frame steps, in creation order;
//   5. timed routines and delayed calls that are due, in the order they started; delayed destroys;
//   6. late steps;  7. the immediate-mode GUI pass;  8. render;
//   9. end of frame: destroyed objects leave, then a requested scene load happens.
class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* currentOrNull();
    static Engine& current();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    PrefStore& prefs() { return *prefs_; }
    SceneManager& scenes() { return *scenes_; }
    Application& app() { return app_; }
    Scheduler& scheduler() { return scheduler_; }
    const std::filesystem::path& assets() const { return assets_; }
    bool headless() const { return headless_; }
    ObjectTable& table() { return table_; }

    // Services that take part in the frame, in the order they were added.
    void addSubsystem(std::unique_ptr<Subsystem> s);
    // Tells every service that a new scene has entered (the scene manager calls it after each load).
    void notifySceneLoaded();
    template <class F> void forEachSubsystem(F&& fn) const {
        for (const auto& s : subsystems_)
            fn(*s);
    }
    template <class S> S* subsystem() const {
        for (const auto& s : subsystems_)
            if (auto* p = dynamic_cast<S*>(s.get())) return p;
        return nullptr;
    }

    // A new, active object at the scene root (or under `parent`); its hooks run at once.
    SceneObject& createObject(std::string name, Transform* parent = nullptr);
    // A copy of an object or template prototype, with references inside the copy remapped.
    SceneObject& spawn(const SceneObject& original, Vector3 position, Quaternion rotation,
                       Transform* parent = nullptr);
    SceneObject& spawn(const SceneObject& original, Transform* parent = nullptr);
    // Destroys at the end of this frame, or after a delay in scaled time.
    void destroy(SceneObject& o, float delay = 0);
    void destroy(Component& c, float delay = 0);
    // Keeps the object's root across scene loads.
    void keepAlive(SceneObject& o);

    // Active objects only. A name with '/' is a path from the root ("Canvas/Panel/Play").
    SceneObject* find(std::string_view nameOrPath) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    template <class T> T* findComponent(bool includeInactive = false) const;
    template <class T> std::vector<T*> findComponents(bool includeInactive = false) const;
    // The first live component of a registered type (or one derived from it), in creation order.
    Component* findComponentOfType(const TypeInfo& type) const;
    // Every object of the scene (and kept-alive ones), depth-first from the roots in order.
    std::vector<SceneObject*> sceneObjects() const;
    const std::vector<SceneObject*>& roots() const { return roots_; }
    // Any object by path from the roots, active or not ("Levels/Level[2]/Spawn").
    SceneObject* findByPath(std::string_view path) const;

    // Runs one frame of `unscaledDt` seconds of real time.
    void frame(double unscaledDt);

    // Calls `fn` for a component's hook: an error escaping it is logged as one line and the frame goes on.
    template <class F> void guarded(Component& c, const char* hook, F&& fn) {
        try {
            fn();
        } catch (...) {
            reportHookError(c, hook, std::current_exception());
        }
    }
    void reportHookError(Component& c, const char* hook, std::exception_ptr error);

    // --- used by scene objects, components and the scene loader ---
    SceneObject& newDetachedObject(std::string name); // built outside the scene; see enterScene
    void enterScene(SceneObject& root,
                    Transform* parent); // attaches a built tree and runs its creation steps
    void makePrototype(SceneObject& root);
    SceneObject& copyDetached(const SceneObject& original) { return cloneTree(original); }
    void linkDetached(SceneObject& child, Transform& parent);
    void setActiveDetached(SceneObject& o, bool on) { o.activeSelf_ = on; }
    void setEnabledDetached(Component& c, bool on) { c.enabled_ = on; }
    // Removes a tree that never entered the scene (a load that failed).
    void discard(SceneObject& detachedRoot);
    void attachComponent(SceneObject& o, std::unique_ptr<Component> c, const TypeInfo* type, HookMask hooks);
    void setActive(SceneObject& o, bool on);
    void setEnabled(Component& c, bool on);
    void reparented(SceneObject& o, SceneObject* oldParent);
    // Destroys every scene object not kept alive, at once (scene loads).
    void clearScene();
    // End-of-frame destruction, also run by scene loads.
    void processDestroys();

private:
    void addToHookLists(Component& c);
    void link(SceneObject& root, Transform* parent);
    void activateTree(SceneObject& root);
    void updateActivation(SceneObject& o);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void runStarts();
    template <void (Component::*Hook)()> void runList(const HookList& list, const char* name);
    void runDelayedDestroys();
    void destroyNow(SceneObject& o);
    void destroyComponentNow(Component& c);
    void markDestroy(SceneObject& o);
    void purgeLists();
    SceneObject& cloneTree(const SceneObject& original);

    ObjectTable table_;
    std::filesystem::path assets_;
    bool headless_;
    Time time_;
    Log log_;
    Input input_;
    std::unique_ptr<PrefStore> prefs_;
    Application app_;
    Scheduler scheduler_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;

    ObjectList objects_; // creation order
    std::vector<SceneObject*> roots_;
    HookList updateList_{0}, physicsList_{1}, lateList_{2}, guiList_{3};
    std::vector<Ref<Component>> pendingStart_;
    std::vector<SceneObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    struct DelayedDestroy {
        Ref<SceneObject> object;
        Ref<Component> component;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Component*> removed_; // destroyed this pass, still in the hook lists
    // The engines alive on a thread, linked through themselves: an engine that outlives the thread's
    // own storage (one made static, ended at exit) still leaves the list safely.
    Engine* olderLive_ = nullptr;
    Engine* newerLive_ = nullptr;
};

template <class T> T* Engine::findComponent(bool includeInactive) const {
    for (const auto& o : objects_) {
        if (!o->inScene_ || o->prototype_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        if (T* c = o->getComponent<T>()) return c;
    }
    return nullptr;
}

template <class T> std::vector<T*> Engine::findComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (!o->inScene_ || o->prototype_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        for (T* c : o->getComponents<T>())
            out.push_back(c);
    }
    return out;
}

} // namespace ks

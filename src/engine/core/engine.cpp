#include "engine/core/engine.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>

#include "engine/prefs/memory_pref_store.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/object_path.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/type_registry.h"

namespace ks {

namespace {
thread_local Engine* currentEngine = nullptr;
// The newest engine alive on this thread: when the current one goes, the newest left takes over.
thread_local Engine* newestEngine = nullptr;

// The table that weak handles resolve against follows the current engine.
void makeCurrent(Engine* e) {
    currentEngine = e;
    detail::currentTable = e ? &e->table() : nullptr;
}

// Makes an engine current for the duration of a call, so weak handles resolve against it.
struct CurrentScope {
    Engine* saved;
    explicit CurrentScope(Engine* e) : saved(currentEngine) { makeCurrent(e); }
    ~CurrentScope() { makeCurrent(saved); }
};

void forEach(SceneObject& o, const std::function<void(SceneObject&)>& fn) {
    fn(o);
    // Children may change while visiting: walk a snapshot.
    std::vector<Transform*> children = o.transform().children();
    for (Transform* c : children)
        forEach(c->sceneObject(), fn);
}

std::string describeError(std::exception_ptr error, bool& missing) {
    missing = false;
    try {
        std::rethrow_exception(error);
    } catch (const MissingReferenceError& e) {
        missing = true;
        return e.what();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}
} // namespace

void throwMissingReference(const char* what) {
    throw MissingReferenceError(std::string("a reference of type ") + what +
                                " is empty or its object was destroyed");
}

Engine* Engine::currentOrNull() {
    return currentEngine;
}

Engine& Engine::current() {
    if (!currentEngine) throw std::logic_error("no engine is running");
    return *currentEngine;
}

Engine::Engine(EngineConfig config)
    : assets_(std::move(config.assets)), headless_(config.headless),
      prefs_(config.prefs ? std::move(config.prefs) : std::make_unique<MemoryPrefStore>()),
      app_(log_, headless_),
      scheduler_(
          [this](Component& c, const char* what, std::exception_ptr e) { reportHookError(c, what, e); },
          [this](Component& c, const std::function<void()>& fn) { guarded(c, "delayed call", fn); }) {
    makeCurrent(this);
    olderLive_ = newestEngine;
    if (olderLive_) olderLive_->newerLive_ = this;
    newestEngine = this;
    log_.setStderr(config.logToStderr);
    if (config.logFile && !log_.openFile(config.logFile->string()))
        log_.warning("log: cannot write " + config.logFile->string());
    input_.setLog(&log_);
    scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    makeCurrent(this);
    // Objects leave with their hooks, as at a scene change; then the services go.
    for (SceneObject* r : std::vector<SceneObject*>(roots_))
        markDestroy(*r);
    for (auto& o : objects_)
        if (o->prototype_ && !o->parent()) markDestroy(*o);
    processDestroys();
    subsystems_.clear();
    scenes_.reset();
    if (olderLive_) olderLive_->newerLive_ = newerLive_;
    if (newerLive_) newerLive_->olderLive_ = olderLive_;
    if (newestEngine == this) newestEngine = olderLive_;
    makeCurrent(newestEngine);
}

void Engine::addSubsystem(std::unique_ptr<Subsystem> s) {
    subsystems_.push_back(std::move(s));
}

void Engine::notifySceneLoaded() {
    for (auto& s : subsystems_)
        s->sceneLoaded(*this);
}

// ---------------------------------------------------------------- objects

SceneObject& Engine::newDetachedObject(std::string name) {
    auto o = std::make_unique<SceneObject>(*this, std::move(name));
    table_.add(*o);
    table_.add(o->transform_);
    SceneObject& ref = *o;
    objects_.push_back(std::move(o));
    return ref;
}

SceneObject& Engine::createObject(std::string name, Transform* parent) {
    SceneObject& o = newDetachedObject(std::move(name));
    enterScene(o, parent);
    return o;
}

void Engine::link(SceneObject& root, Transform* parent) {
    if (parent) {
        root.transform_.parent_ = parent;
        parent->children_.push_back(&root.transform_);
        root.transform_.moved(); // world values read while it was a root no longer hold
    } else {
        roots_.push_back(&root);
    }
}

void Engine::activateTree(SceneObject& root) {
    forEach(root, [](SceneObject& o) { o.inScene_ = true; });
    updateActivation(root);
}

void Engine::enterScene(SceneObject& root, Transform* parent) {
    link(root, parent);
    activateTree(root);
}

void Engine::linkDetached(SceneObject& child, Transform& parent) {
    child.transform_.parent_ = &parent;
    parent.children_.push_back(&child.transform_);
    child.transform_.moved();
}

void Engine::discard(SceneObject& root) {
    std::vector<SceneObject*> all;
    forEach(root, [&](SceneObject& x) { all.push_back(&x); });
    for (SceneObject* x : all) {
        for (auto& c : x->components_) {
            table_.remove(*c);
            removed_.push_back(c.get());
        }
        table_.remove(*x);
        table_.remove(x->transform_);
    }
    if (Transform* p = root.transform_.parent_) {
        auto& c = p->children_;
        c.erase(std::remove(c.begin(), c.end(), &root.transform_), c.end());
    }
    purgeLists();
    for (SceneObject* x : all)
        objects_.erase(*x);
}

void Engine::makePrototype(SceneObject& root) {
    forEach(root, [](SceneObject& o) {
        o.prototype_ = true;
        o.inScene_ = false;
    });
}

void Engine::attachComponent(SceneObject& o, std::unique_ptr<Component> c, const TypeInfo* type,
                             HookMask hooks) {
    if (!type) {
        const Component& component = *c; // typeid of a plain reference: clang warns on `*c` there
        type = TypeRegistry::global().find(typeid(component));
    }
    c->owner_ = &o;
    c->type_ = type;
    c->hooks_ = hooks;
    table_.add(*c);
    Component* p = c.get();
    o.components_.push_back(std::move(c));
    addToHookLists(*p);
    if (o.activeInHierarchy_) {
        // Added to a live object: created and enabled at once.
        p->created_ = true;
        guarded(*p, "onCreate", [p] { p->onCreate(); });
        if (p->enabled_ && o.activeInHierarchy_ && !p->destroyRequested()) enableComponent(*p);
    }
}

void Engine::addToHookLists(Component& c) {
    if (c.hooks_ & HookMask(Hook::Update)) updateList_.push_back(c);
    if (c.hooks_ & HookMask(Hook::PhysicsStep)) physicsList_.push_back(c);
    if (c.hooks_ & HookMask(Hook::LateUpdate)) lateList_.push_back(c);
    if (c.hooks_ & HookMask(Hook::Gui)) guiList_.push_back(c);
}

void Engine::setActive(SceneObject& o, bool on) {
    if (o.activeSelf_ == on) return;
    o.activeSelf_ = on;
    updateActivation(o);
}

void Engine::setEnabled(Component& c, bool on) {
    if (c.enabled_ == on) return;
    c.enabled_ = on;
    if (on && c.owner_->activeInHierarchy_ && !c.live_ && !c.destroyRequested())
        enableComponent(c);
    else if (!on && c.live_)
        disableComponent(c);
}

void Engine::enableComponent(Component& c) {
    c.live_ = true;
    guarded(c, "onEnable", [&c] { c.onEnable(); });
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStart_.emplace_back(&c);
    }
}

void Engine::disableComponent(Component& c) {
    c.live_ = false;
    guarded(c, "onDisable", [&c] { c.onDisable(); });
}

void Engine::updateActivation(SceneObject& o) {
    SceneObject* parent = o.parent();
    bool parentActive = parent ? parent->activeInHierarchy_ : true;
    bool now = o.inScene_ && !o.prototype_ && o.activeSelf_ && parentActive && !o.destroyRequested();
    if (now != o.activeInHierarchy_) {
        o.activeInHierarchy_ = now;
        noteSceneChange();
        if (now) {
            // Creation then enable, component by component; a hook may deactivate the object again.
            for (std::size_t i = 0; i < o.components_.size() && o.activeInHierarchy_; ++i) {
                Component& c = *o.components_[i];
                if (c.destroyRequested()) continue;
                if (!c.created_) {
                    c.created_ = true;
                    guarded(c, "onCreate", [&c] { c.onCreate(); });
                }
                if (c.enabled_ && !c.live_ && o.activeInHierarchy_ && !c.destroyRequested())
                    enableComponent(c);
            }
        } else {
            for (auto& c : o.components_) {
                scheduler_.stopRoutines(*c);
                if (c->live_) disableComponent(*c);
            }
            for (auto& s : subsystems_)
                s->objectDeactivated(o);
        }
    }
    std::vector<Transform*> children = o.transform_.children();
    for (Transform* ch : children)
        updateActivation(ch->sceneObject());
}

void Engine::reparented(SceneObject& o, SceneObject* oldParent) {
    if (!o.inScene_) return;
    if (oldParent && !o.parent()) roots_.push_back(&o);
    if (!oldParent && o.parent()) roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
    updateActivation(o);
}

void Engine::keepAlive(SceneObject& o) {
    SceneObject& root = o.transform().root().sceneObject();
    root.keepAlive_ = true;
}

// ---------------------------------------------------------------- copies

namespace {
// Originals to copies, filled while the tree is built and only read afterwards: one sorted array
// serves the few objects of a copied tree without a node per entry.
class TreeMap final : public CloneMap {
public:
    void add(const Object* original, Object* copy) { pairs_.emplace_back(original, copy); }
    void seal() {
        std::sort(pairs_.begin(), pairs_.end(),
                  [](const auto& a, const auto& b) { return std::less<const Object*>()(a.first, b.first); });
    }
    Object* map(const Object* original) const override {
        auto it =
            std::lower_bound(pairs_.begin(), pairs_.end(), original, [](const auto& p, const Object* o) {
                return std::less<const Object*>()(p.first, o);
            });
        return it == pairs_.end() || it->first != original ? nullptr : it->second;
    }

private:
    std::vector<std::pair<const Object*, Object*>> pairs_;
};
} // namespace

SceneObject& Engine::cloneTree(const SceneObject& original) {
    struct Copier {
        Engine& engine;
        TreeMap map;
        std::vector<std::pair<const Component*, Component*>> comps;

        SceneObject& build(const SceneObject& src, Transform* parent) {
            SceneObject& dst = engine.newDetachedObject(src.name_);
            dst.tag_ = src.tag_;
            dst.layer_ = src.layer_;
            dst.activeSelf_ = src.activeSelf_;
            dst.transform_.localPosition_ = src.transform_.localPosition_;
            dst.transform_.localRotation_ = src.transform_.localRotation_;
            dst.transform_.localScale_ = src.transform_.localScale_;
            if (parent) {
                dst.transform_.parent_ = parent;
                parent->children_.push_back(&dst.transform_);
            }
            map.add(&src, &dst);
            map.add(&src.transform_, &dst.transform_);
            for (const auto& c : src.components_) {
                if (c->destroyRequested()) continue;
                if (!c->type_ || !c->type_->create) {
                    engine.log_.warning("copy of \"" + objectPath(src) + "\": component " + c->typeName() +
                                        " cannot be copied (not registered)");
                    continue;
                }
                auto copy = c->type_->create();
                copy->enabled_ = c->enabled_;
                Component* raw = copy.get();
                // Attach without hooks: the copy is not in the scene yet.
                raw->owner_ = &dst;
                raw->type_ = c->type_;
                raw->hooks_ = c->hooks_;
                engine.table_.add(*raw);
                dst.components_.push_back(std::move(copy));
                engine.addToHookLists(*raw);
                map.add(c.get(), raw);
                comps.emplace_back(c.get(), raw);
            }
            for (Transform* ch : src.transform_.children_)
                build(ch->sceneObject(), &dst.transform_);
            return dst;
        }
    };
    Copier copier{*this, {}, {}};
    SceneObject& root = copier.build(original, nullptr);
    copier.map.seal();
    // Fields last, once every object of the copy exists, so inner references map onto the copy.
    for (auto& [from, to] : copier.comps)
        for (const FieldInfo& f : from->type_->fields)
            f.copy(*from, *to, copier.map);
    return root;
}

SceneObject& Engine::spawn(const SceneObject& original, Vector3 position, Quaternion rotation,
                           Transform* parent) {
    SceneObject& root = cloneTree(original);
    link(root, parent);
    // The pose is set before the copy's creation steps run.
    root.transform_.setPosition(position);
    root.transform_.setRotation(rotation);
    activateTree(root);
    return root;
}

SceneObject& Engine::spawn(const SceneObject& original, Transform* parent) {
    SceneObject& root = cloneTree(original);
    enterScene(root, parent);
    return root;
}

// ---------------------------------------------------------------- destruction

void Engine::markDestroy(SceneObject& o) {
    if (o.destroyRequested_) return;
    forEach(o, [](SceneObject& x) {
        x.destroyRequested_ = true;
        for (auto& c : x.components_)
            c->destroyRequested_ = true;
    });
    pendingDestroy_.push_back(&o);
}

void Engine::destroy(SceneObject& o, float delay) {
    if (delay > 0) {
        delayedDestroys_.push_back({Ref<SceneObject>(&o), {}, time_.timeExact() + delay});
        return;
    }
    markDestroy(o);
}

void Engine::destroy(Component& c, float delay) {
    if (delay > 0) {
        delayedDestroys_.push_back({{}, Ref<Component>(&c), time_.timeExact() + delay});
        return;
    }
    if (c.destroyRequested_) return;
    c.destroyRequested_ = true;
    pendingComponentDestroy_.push_back(&c);
}

void Engine::runDelayedDestroys() {
    if (delayedDestroys_.empty()) return;
    std::vector<DelayedDestroy> due;
    auto keep = std::partition(delayedDestroys_.begin(), delayedDestroys_.end(),
                               [&](const DelayedDestroy& d) { return d.due > time_.timeExact(); });
    due.assign(keep, delayedDestroys_.end());
    delayedDestroys_.erase(keep, delayedDestroys_.end());
    for (auto& d : due) {
        if (SceneObject* o = d.object.get()) markDestroy(*o);
        if (Component* c = d.component.get()) destroy(*c);
    }
}

void Engine::destroyComponentNow(Component& c) {
    if (c.live_) disableComponent(c);
    if (c.created_) guarded(c, "onDestroy", [&c] { c.onDestroy(); });
    scheduler_.removeOwner(c);
    for (auto& s : subsystems_)
        s->componentDestroyed(c);
    table_.remove(c);
    removed_.push_back(&c);
}

void Engine::destroyNow(SceneObject& o) {
    // Leave the hierarchy first: disable hooks run, routines stop, contacts end.
    o.activeSelf_ = false;
    updateActivation(o);
    std::vector<SceneObject*> all;
    forEach(o, [&](SceneObject& x) { all.push_back(&x); });
    for (SceneObject* x : all)
        for (auto& c : x->components_)
            destroyComponentNow(*c);
    if (Transform* p = o.transform_.parent_) {
        auto& c = p->children_;
        c.erase(std::remove(c.begin(), c.end(), &o.transform_), c.end());
    } else if (auto it = std::find(roots_.rbegin(), roots_.rend(), &o); it != roots_.rend()) {
        // A root is listed once; searched from the end, the newest (most often short-lived) are found
        // soonest, and only the roots after it move.
        roots_.erase(std::prev(it.base()));
    }
    for (SceneObject* x : all) {
        table_.remove(*x);
        table_.remove(x->transform_);
        x->inScene_ = false;
    }
}

void Engine::processDestroys() {
    // Destroy hooks may destroy more: loop until nothing is pending.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<Component*> comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        std::vector<Component*> loose;
        for (Component* c : comps) {
            if (c->owner_->destroyRequested_) continue; // goes with its object
            destroyComponentNow(*c);
            loose.push_back(c);
        }
        std::vector<SceneObject*> objs = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        std::vector<SceneObject*> gone;
        for (SceneObject* o : objs) {
            // A child whose parent is also going is destroyed with the parent.
            bool underDoomed = false;
            for (SceneObject* p = o->parent(); p; p = p->parent())
                if (std::find(objs.begin(), objs.end(), p) != objs.end()) underDoomed = true;
            if (underDoomed) continue;
            destroyNow(*o);
            forEach(*o, [&](SceneObject& x) { gone.push_back(&x); });
        }
        // Drop every pointer to what is going before anything is deleted.
        purgeLists();
        for (Component* c : loose) {
            auto& v = c->owner_->components_;
            v.erase(std::remove_if(v.begin(), v.end(), [c](const auto& p) { return p.get() == c; }), v.end());
        }
        for (SceneObject* x : gone)
            objects_.erase(*x);
    }
}

void Engine::purgeLists() {
    // Each removed component leaves a gap where its lists keep it: no list is walked.
    const std::pair<HookList*, Hook> lists[] = {{&updateList_, Hook::Update},
                                                {&physicsList_, Hook::PhysicsStep},
                                                {&lateList_, Hook::LateUpdate},
                                                {&guiList_, Hook::Gui}};
    for (Component* c : removed_)
        for (auto [l, hook] : lists)
            if (c->hooks_ & HookMask(hook)) l->remove(*c);
    removed_.clear();
}

void Engine::clearScene() {
    for (SceneObject* r : std::vector<SceneObject*>(roots_))
        if (!r->keepAlive_) markDestroy(*r);
    // Pending destroys of kept objects still happen; the frame's queue is emptied here.
    processDestroys();
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [](const DelayedDestroy& d) { return !d.object && !d.component; }),
                           delayedDestroys_.end());
}

// ---------------------------------------------------------------- queries

SceneObject* Engine::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        SceneObject* o = findByPath(nameOrPath);
        return o && o->activeInHierarchy_ ? o : nullptr;
    }
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && o->name_ == nameOrPath) return o.get();
    return nullptr;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

Component* Engine::findComponentOfType(const TypeInfo& type) const {
    for (const auto& o : objects_) {
        if (!o->activeInHierarchy_) continue;
        for (const auto& c : o->components_)
            if (c->live_ && !c->destroyRequested_ && type.isInstance(*c)) return c.get();
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::sceneObjects() const {
    std::vector<SceneObject*> out;
    for (SceneObject* r : roots_)
        forEach(*r, [&](SceneObject& o) { out.push_back(&o); });
    return out;
}

SceneObject* Engine::findByPath(std::string_view path) const {
    std::vector<Transform*> level;
    for (SceneObject* r : roots_)
        level.push_back(&r->transform_);
    return findInLevel(level, path);
}

// ---------------------------------------------------------------- errors

void Engine::reportHookError(Component& c, const char* hook, std::exception_ptr error) {
    bool missing = false;
    std::string what = describeError(error, missing);
    log_.error(std::string(missing ? "MissingReferenceError" : "error") + " in scene \"" +
               scenes_->activeSceneName() + "\", object \"" + objectPath(c.sceneObject()) + "\", component " +
               c.typeName() + ", " + hook + ": " + what);
}

// ---------------------------------------------------------------- the frame

void Engine::runStarts() {
    // Starts queued by other starts run in the same pass, before any per-frame step.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        if (!c || c->started_) continue;
        if (!c->live_) {
            c->startQueued_ = false; // starts when next enabled
            continue;
        }
        c->started_ = true;
        guarded(*c, "onStart", [c] { c->onStart(); });
    }
    pendingStart_.clear();
}

namespace {
constexpr std::size_t kRunAhead = 4;
} // namespace

template <void (Component::*HookFn)()> void Engine::runList(const HookList& list, const char* name) {
    // Components added during the pass are not started yet; the bound keeps the pass to this frame's.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The components lie apart in memory: ask for one a few steps ahead while this one runs.
        if (i + kRunAhead < n) __builtin_prefetch(list[i + kRunAhead]);
        Component* c = list[i];
        if (!c || !c->live_ || !c->started_ || c->destroyRequested_) continue;
        try {
            (c->*HookFn)();
        } catch (...) {
            reportHookError(*c, name, std::current_exception());
        }
    }
}

void Engine::frame(double unscaledDt) {
    CurrentScope scope(this);
    if (unscaledDt < 0) unscaledDt = 0;
    ++time_.frame_;
    log_.setFrame(time_.frame_);
    time_.unscaledDeltaTime_ = unscaledDt;
    time_.deltaTime_ = unscaledDt * time_.timeScale_;
    time_.time_ += time_.deltaTime_;
    time_.realtime_ += unscaledDt;

    runStarts();
    app_.reapOpeners();

    input_.beginFrame(static_cast<float>(unscaledDt));
    for (auto& s : subsystems_)
        s->beginFrame(*this);

    time_.accumulator_ =
        std::min(time_.accumulator_ + time_.deltaTime_, static_cast<double>(time_.maximumDeltaTime_));
    const double step = time_.fixedDeltaTime_;
    while (time_.accumulator_ + 1e-9 >= step) {
        time_.accumulator_ -= step;
        time_.fixedTime_ += step;
        time_.inPhysicsStep_ = true;
        runList<&Component::onPhysicsStep>(physicsList_, "onPhysicsStep");
        for (auto& s : subsystems_)
            s->physicsStep(*this, time_.fixedDeltaTime_);
        time_.inPhysicsStep_ = false;
    }

    runList<&Component::onUpdate>(updateList_, "onUpdate");

    scheduler_.runDue({time_.time_, time_.realtime_, time_.frame_});
    runDelayedDestroys();

    runList<&Component::onLateUpdate>(lateList_, "onLateUpdate");
    for (auto& s : subsystems_)
        s->afterLateUpdate(*this);
    runList<&Component::onGui>(guiList_, "onGui");
    for (auto& s : subsystems_)
        s->render(*this);

    processDestroys();
    scenes_->applyPendingLoad();
}

} // namespace ks

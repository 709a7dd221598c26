#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace ks {

struct TypeInfo;

// An object of a scene: name, tag, layer, active flag, transform and components. Created and
// destroyed only through the Engine.
class SceneObject : public Object {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject() override;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) {
        tag_ = std::move(t);
        noteSceneChange();
    }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    // Active, and every parent active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const {
        return transform_.parent() ? &transform_.parent()->sceneObject() : nullptr;
    }

    template <class T> T& addComponent();
    Component& addComponent(const TypeInfo& type);

    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    // This object first, then its descendants depth-first.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool keptAlive() const { return keepAlive_; }
    // A template prototype: kept only to be copied; no hooks, not found, not in the scene.
    bool isPrototype() const { return prototype_; }

private:
    friend class Engine;
    friend class Transform;
    friend class ObjectList;
    void attach(std::unique_ptr<Component> c, const TypeInfo* type, HookMask hooks);
    template <class T> void collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // set when the object enters the scene
    bool keepAlive_ = false;
    bool prototype_ = false;
    bool inScene_ = false;     // false while being built by the loader or a copy
    std::size_t listSlot_ = 0; // where the engine's ObjectList keeps it
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

template <class T> T& SceneObject::addComponent() {
    auto c = std::make_unique<T>();
    T& ref = *c;
    attach(std::move(c), nullptr, hookMaskOf<T>());
    return ref;
}

template <class T> T* SceneObject::getComponent() const {
    for (const auto& c : components_)
        if (!c->destroyRequested())
            if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroyRequested())
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
}

template <class T>
void SceneObject::collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_ && inScene_) return;
    for (const auto& c : components_) {
        if (c->destroyRequested()) continue;
        if (auto* p = dynamic_cast<T*>(c.get())) {
            out.push_back(p);
            if (firstOnly) return;
        }
    }
    for (Transform* ch : transform_.children()) {
        ch->sceneObject().collect(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T> T* SceneObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collect(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T> std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collect(out, includeInactive, false);
    return out;
}

template <class T> T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent())
        if (T* p = o->getComponent<T>()) return p;
    return nullptr;
}

} // namespace ks

#include "engine/core/scene_object.h"

#include "engine/core/engine.h"
#include "engine/scene/type_registry.h"

namespace ks {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool on) {
    engine_->setActive(*this, on);
}

Component& SceneObject::addComponent(const TypeInfo& type) {
    auto c = type.create();
    Component& ref = *c;
    attach(std::move(c), &type, type.hooks);
    return ref;
}

void SceneObject::attach(std::unique_ptr<Component> c, const TypeInfo* type, HookMask hooks) {
    engine_->attachComponent(*this, std::move(c), type, hooks);
}

} // namespace ks

#include "packages/minimap/tracked_target.h"

#include "engine/core/engine.h"

namespace minimap {

ks::SceneObject* TrackedTarget::resolve(ks::Engine& engine, const ks::Ref<ks::SceneObject>& target,
                                        const std::string& tag) {
    if (ks::SceneObject* t = target.get()) return t;
    if (tag.empty()) return nullptr;
    ks::SceneObject* f = found_.get();
    // Losing the tag also drops the cached object, as does deactivating it.
    if (!f || !f->activeInHierarchy() || !f->compareTag(tag)) {
        f = engine.findWithTag(tag);
        found_ = ks::Ref<ks::SceneObject>(f);
    }
    return f;
}

} // namespace minimap

#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace minimap {

// An object to point at: the one set, or else the first active object with a tag (the finish bay of
// whichever level is active). The tagged object is looked up again only once it is gone or inactive.
class TrackedTarget {
public:
    ks::SceneObject* resolve(ks::Engine& engine, const ks::Ref<ks::SceneObject>& target,
                             const std::string& tag);

private:
    ks::Ref<ks::SceneObject> found_;
};

} // namespace minimap

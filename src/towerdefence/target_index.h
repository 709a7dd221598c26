#pragma once

#include <string>

#include "engine/math/vector3.h"

namespace ks {
class Engine;
class SceneObject;
} // namespace ks

// Finds the nearest active object with a tag for many turrets at once. The tagged objects and their
// positions are gathered once per frame, at the first search, and bucketed on a grid of the ground
// plane; each search then measures only the objects in the cells its range reaches, at their current
// positions (the gathered ones, as long as nothing in the scene has moved, been retagged or switched
// on or off since). The answer is the one a walk over every tagged object gives: the smallest distance, ties
// to the object created first, and none when the smallest is beyond the range.
//
// The gathered set is taken again when the frame changes, an object is created or one is removed.
// Enemies move in their per-frame step, before the searches of that frame run; an object that is
// tagged, activated or moved into range by something else later in the same frame is found from
// the next frame on.
class TargetIndex {
public:
    static ks::SceneObject* nearest(ks::Engine& engine, const std::string& tag, ks::Vector3 from,
                                    float range);
};

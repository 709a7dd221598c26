#pragma once

#include "engine/core/transform.h"

namespace ks {

// A transform's world position, rotation and scale in one walk up its parents (asking the transform
// for each one walks the parents again per question).
struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
};

inline WorldPose worldPose(const Transform& t) {
    if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    WorldPose p = worldPose(*t.parent());
    return {p.position + p.rotation * Vector3::scale(p.scale, t.localPosition()),
            p.rotation * t.localRotation(), Vector3::scale(p.scale, t.localScale())};
}

} // namespace ks

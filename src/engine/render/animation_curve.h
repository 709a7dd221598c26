#pragma once

#include <vector>

namespace ks {

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

// A curve through keyframes with tangents (cubic Hermite between keys), held flat outside them.
class AnimationCurve {
public:
    std::vector<Keyframe> keys;
    float evaluate(float t) const;
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    static AnimationCurve constant(float t0, float t1, float v);
};

} // namespace ks

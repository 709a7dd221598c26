#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace ks {

// The sky, fog and ambient light of whatever holds it while it is active and enabled, over the
// scene's "render" settings: a scene whose parts each have their own setting (the driving levels)
// keeps one on each part's root. The first active one found is used.
class Environment : public Component {
public:
    Color skyTop{0.23f, 0.48f, 0.84f, 1};
    Color skyHorizon{0.81f, 0.91f, 1.0f, 1};
    Color ambient{0.42f, 0.45f, 0.52f, 1};
    bool fog = true;
    Color fogColor{0.81f, 0.91f, 1.0f, 1};
    float fogStart = 140, fogEnd = 340;
};

} // namespace ks

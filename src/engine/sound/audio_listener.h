#pragma once

#include "engine/core/component.h"

namespace ks {

// Where the game is heard from (usually on the camera): 3D sources are panned and attenuated
// relative to the first live listener.
class AudioListener : public Component {};

} // namespace ks

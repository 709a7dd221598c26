#pragma once

#include <SDL2/SDL_keycode.h>

#include "engine/input/key_codes.h"

namespace ks {

// The engine key for an SDL key, or Key::None for keys the engine does not name.
Key keyFromSdl(SDL_Keycode key);

} // namespace ks

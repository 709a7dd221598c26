#include "backends/sdl/sdl_key_map.h"

namespace ks {

Key keyFromSdl(SDL_Keycode key) {
    // SDL gives printable keys their lower-case ASCII value, as the engine does.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1));
    switch (key) {
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Escape; // a phone's back button
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_UP:
        return Key::UpArrow;
    case SDLK_DOWN:
        return Key::DownArrow;
    case SDLK_RIGHT:
        return Key::RightArrow;
    case SDLK_LEFT:
        return Key::LeftArrow;
    case SDLK_INSERT:
        return Key::Insert;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    case SDLK_PAGEUP:
        return Key::PageUp;
    case SDLK_PAGEDOWN:
        return Key::PageDown;
    case SDLK_RSHIFT:
        return Key::RightShift;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RCTRL:
        return Key::RightControl;
    case SDLK_LCTRL:
        return Key::LeftControl;
    case SDLK_RALT:
        return Key::RightAlt;
    case SDLK_LALT:
        return Key::LeftAlt;
    default:
        return Key::None;
    }
}

} // namespace ks

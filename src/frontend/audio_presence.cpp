/*
 * Asks the shared instance whether it is present and turns a no into null.
 */
#include "frontend/audio_presence.h"

#include "audio/audio_manager.h"

namespace frontend {

_AudioManagerF* presentAudioManager() {
    _AudioManagerF& manager = _AudioManagerF::_Ins();
    return manager.present() ? &manager : nullptr;
}

} // namespace frontend

#pragma once

class _AudioManagerF;

namespace frontend {

// The audio manager when one is present in the running game, else null: the screens skip their sound
// and go on without one.
_AudioManagerF* presentAudioManager();

} // namespace frontend

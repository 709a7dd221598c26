#pragma once

#include "engine/core/engine.h"
#include "engine/input/input_event.h"
#include "engine/sound/audio_system.h"

namespace ks {

// Losing the window's focus pauses every sound; regaining it resumes them, unless the game had paused
// them itself (then they stay paused until the game resumes them).
class FocusPause {
public:
    void onEvent(Engine& engine, const InputEvent& e) {
        auto* audio = engine.subsystem<AudioSystem>();
        if (!audio) return;
        if (e.type == InputEventType::FocusLost && !audio->listenerPaused()) {
            audio->setListenerPaused(true);
            pausedByFocus_ = true;
        } else if (e.type == InputEventType::FocusGained && pausedByFocus_) {
            if (audio->listenerPaused()) audio->setListenerPaused(false);
            pausedByFocus_ = false;
        }
    }

private:
    bool pausedByFocus_ = false;
};

} // namespace ks

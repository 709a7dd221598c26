#include "frontend/ls_control_script.h"

#include "audio/audio_manager.h"
#include "frontend/audio_presence.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/scene/scene_manager.h"

void LsControlScript::onStart() {
    // The scene name is read when the timer fires, so a change made during the wait still counts.
    invoke([this] { LoadSecreenExample(); }, _WaitTime);
    // In the same step, so the music plays for the whole wait.
    if (_AudioManagerF* audio = frontend::presentAudioManager())
        audio->_PlayBG_music(_AudioManagerF::BGscreen::loading);
}

void LsControlScript::LoadSecreenExample() {
    engine().scenes().load(_SceneName);
}

KS_COMPONENT(LsControlScript) {
    t.field("_WaitTime", &LsControlScript::_WaitTime);
    t.field("_SceneName", &LsControlScript::_SceneName);
    t.handler("LoadSecreenExample", &LsControlScript::LoadSecreenExample);
}

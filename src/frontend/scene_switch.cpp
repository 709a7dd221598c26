#include "frontend/scene_switch.h"

#include "audio/audio_manager.h"
#include "frontend/audio_presence.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/scene/scene_manager.h"

void SceneSwitch::Load(std::string scene) {
    if (_AudioManagerF* audio = frontend::presentAudioManager()) audio->_PlayBTN_music();
    engine().scenes().load(scene); // an unknown name is logged and ignored
}

KS_COMPONENT(SceneSwitch) {
    t.handler("Load", &SceneSwitch::Load);
}

#include "frontend/panel_switch.h"

#include "audio/audio_manager.h"
#include "frontend/audio_presence.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

void PanelSwitch::Switch() {
    if (ks::SceneObject* o = show.get()) o->setActive(true);
    // Hiding comes last, so an object set in both fields ends up hidden.
    if (ks::SceneObject* o = hide.get()) o->setActive(false);
    if (_AudioManagerF* audio = frontend::presentAudioManager()) audio->_PlayBTN_music();
}

KS_COMPONENT(PanelSwitch) {
    t.field("show", &PanelSwitch::show);
    t.field("hide", &PanelSwitch::hide);
    t.handler("Switch", &PanelSwitch::Switch);
}

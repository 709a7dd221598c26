#include "gameplay/pause_key.h"

#include "audio/audio_manager.h"
#include "gameplay/pausescript.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "progress/playerprefz.h"

void PauseKey::onUpdate() {
    if (!engine().input().getKeyDown(ks::Key::Escape)) return;
    pausescript& b = *buttons;
    if (ks::SceneObject* panel = howToPlay.get(); panel && panel->activeSelf()) {
        if (_AudioManagerF& am = _AudioManagerF::_Ins(); am.present()) am._PlayBTN_music();
        panel->setActive(false);
    } else if (b.pausepanel->activeSelf()) {
        b.onresume();
    } else if (!Playerprefz::GamePause && engine().time().timeScale() > 0) {
        b.onpaused();
    }
}

KS_COMPONENT(PauseKey) {
    t.field("buttons", &PauseKey::buttons).required();
    t.field("howToPlay", &PauseKey::howToPlay);
}

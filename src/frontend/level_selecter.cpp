#include "frontend/level_selecter.h"

#include "audio/audio_manager.h"
#include "frontend/audio_presence.h"
#include "frontend/scene_fader.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/ui/button.h"

void LevelSelecter::onStart() {
    const int unlocked = engine().prefs().getInt("lvlunlk", 0);
    const ks::Transform& container = *levelBTNContainer;
    for (int i = 0; i < container.childCount(); ++i) {
        ks::Button* button = container.child(i).sceneObject().getComponent<ks::Button>();
        // A stored 2 enables children 0, 1 and 2 and disables the rest. Going through a Ref makes
        // a child without a Button fail like an unset reference.
        ks::Ref<ks::Button>(button)->interactable = unlocked >= i;
    }
}

void LevelSelecter::Select(std::string levelName) {
    fader->FadeTo(levelName);
    if (_AudioManagerF* audio = frontend::presentAudioManager()) audio->_PlayBTN_music();
}

void LevelSelecter::BTNLevel(int) {
    Select("Gameplay");
}

KS_COMPONENT(LevelSelecter) {
    t.field("fader", &LevelSelecter::fader).required();
    t.field("levelBTNContainer", &LevelSelecter::levelBTNContainer).required();
    t.handler("Select", &LevelSelecter::Select);
    t.handler("BTNLevel", &LevelSelecter::BTNLevel);
}

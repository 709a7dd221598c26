#include "towerdefence/title_back_key.h"

#include "frontend/scene_fader.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/scene/component_type.h"

void TitleBackKey::onUpdate() {
    // One fade: a second Escape during it would start another that races the first.
    if (leaving_ || !engine().input().getKeyDown(ks::Key::Escape)) return;
    leaving_ = true;
    sceneFader->FadeTo(scene);
}

KS_COMPONENT(TitleBackKey) {
    t.field("scene", &TitleBackKey::scene);
    t.field("sceneFader", &TitleBackKey::sceneFader).required();
}

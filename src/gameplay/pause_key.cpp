#include "gameplay/pause_key.h"

#include "gameplay/pausescript.h"
#include "platform/core/engine.h"
#include "platform/scene/component_type.h"
#include "progress/playerprefz.h"

void PauseKey::onUpdate() {
    if (!engine().input().getKeyDown(ks::Key::Escape)) return;
    pausescript& b = *buttons;
    if (b.pausepanel->activeSelf())
        b.onresume();
    else if (!Playerprefz::GamePause)
        b.onpaused();
}

KS_COMPONENT(PauseKey) {
    t.field("buttons", &PauseKey::buttons).required();
}

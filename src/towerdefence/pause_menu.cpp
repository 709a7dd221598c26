#include "towerdefence/pause_menu.h"

#include "frontend/scene_fader.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/scene/scene_manager.h"

void PauseMenu::onUpdate() {
    const ks::Input& input = engine().input();
    if (input.getKeyDown(ks::Key::Escape) || input.getKeyDown(ks::Key::P)) Toggle();
}

void PauseMenu::Toggle() {
    ui->setActive(!ui->activeSelf());
    // The flag is read again after the flip: a panel just shown gives scale 0, one just hidden
    // gives 1.
    engine().time().setTimeScale(ui->activeSelf() ? 0.0f : 1.0f);
}

// Both exits hide the panel first: the fade runs on game time, which the panel stops.
void PauseMenu::Retry() {
    // Toggle flips rather than hides, so this exit and Menu expect the panel to be showing.
    Toggle();
    sceneFader->FadeTo(engine().scenes().activeSceneName());
}

void PauseMenu::Menu() {
    Toggle();
    sceneFader->FadeTo(menuSceneName);
}

KS_COMPONENT(PauseMenu) {
    t.field("ui", &PauseMenu::ui).required();
    t.field("menuSceneName", &PauseMenu::menuSceneName);
    t.field("sceneFader", &PauseMenu::sceneFader).required();
    t.handler("Toggle", &PauseMenu::Toggle);
    t.handler("Retry", &PauseMenu::Retry);
    t.handler("Menu", &PauseMenu::Menu);
}

#include "towerdefence/title_menu.h"

#include "frontend/scene_fader.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

void MainMenu::Play() {
    sceneFader->FadeTo(levelToLoad);
}

void MainMenu::Quit() {
    engine().log().info("Exciting...");
    engine().app().quit();
}

KS_COMPONENT(MainMenu) {
    t.field("levelToLoad", &MainMenu::levelToLoad);
    t.field("sceneFader", &MainMenu::sceneFader).required();
    t.handler("Play", &MainMenu::Play);
    // The registration also marks this handler as one that ends the program.
    t.handler("Quit", &MainMenu::Quit).endsProgram();
}

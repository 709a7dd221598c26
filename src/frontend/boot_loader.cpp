#include "frontend/boot_loader.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/scene/scene_manager.h"

void MAinMenu::LoadGame() {
    engine().scenes().load(1);
}

KS_COMPONENT(MAinMenu) {
    t.handler("LoadGame", &MAinMenu::LoadGame);
}

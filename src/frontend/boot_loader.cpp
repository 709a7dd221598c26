/*
 * A button handler replaces the title scene, choosing the next one by build index.
 */
#include "frontend/boot_loader.h"

#include "platform/core/engine.h"
#include "platform/scene/component_type.h"
#include "platform/scene/scene_manager.h"

void MAinMenu::LoadGame() {
    engine().scenes().load(1);
}

KS_COMPONENT(MAinMenu) {
    t.handler("LoadGame", &MAinMenu::LoadGame);
}

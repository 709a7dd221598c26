#include "showcase/reset.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/scene/scene_manager.h"

void Reset::onUpdate() {
    if (!engine().input().getKeyDown(ks::Key::R)) return;
    ks::SceneManager& scenes = engine().scenes();
    scenes.load(scenes.activeBuildIndex());
}

KS_COMPONENT(Reset) {}

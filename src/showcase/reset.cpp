/*
 * Polls R each frame and, on a press, loads the active scene again by its build index.
 */
#include "showcase/reset.h"

#include "platform/core/engine.h"
#include "platform/scene/component_type.h"
#include "platform/scene/scene_manager.h"

void Reset::onUpdate() {
    if (!engine().input().getKeyDown(ks::Key::R)) return;
    ks::SceneManager& scenes = engine().scenes();
    scenes.load(scenes.activeBuildIndex());
}

KS_COMPONENT(Reset) {}

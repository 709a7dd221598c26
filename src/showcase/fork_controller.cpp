#include "showcase/fork_controller.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

namespace {

// Changes only the world height; at or over the limit the part is put exactly on it.
void clampAbove(ks::Transform& t, float top) {
    ks::Vector3 p = t.position();
    if (p.y >= top) t.setPosition({p.x, top, p.z});
}

void clampBelow(ks::Transform& t, float bottom) {
    ks::Vector3 p = t.position();
    if (p.y <= bottom) t.setPosition({p.x, bottom, p.z});
}

} // namespace

void ForkController::onPhysicsStep() {
    // Both tests run, so at exactly the mast's limit the second one wins and the mast stays.
    const float forkHeight = fork->position().y;
    if (forkHeight >= maxYmast.y) mastMoveTrue = true;
    if (forkHeight <= maxYmast.y) mastMoveTrue = false;

    // The lower clamp runs last, so if the limits cross, the lower one decides.
    clampAbove(*fork, maxY.y);
    clampBelow(*fork, minY.y);
    clampAbove(*mast, maxYmast.y);
    clampBelow(*mast, minYmast.y);

    const ks::Input& input = engine().input();
    const float travel = speedTranslate * engine().time().deltaTime();
    if (input.getKey(ks::Key::PageUp)) {
        // Movement follows the part's own up axis while the limits are world heights, so a tilted
        // part gains less height than travel. Holding both keys cancels out.
        fork->translate(ks::Vector3::up() * travel, ks::Space::Self);
        if (mastMoveTrue) mast->translate(ks::Vector3::up() * travel, ks::Space::Self);
    }
    if (input.getKey(ks::Key::PageDown)) {
        fork->translate(ks::Vector3::down() * travel, ks::Space::Self);
        if (mastMoveTrue) mast->translate(ks::Vector3::down() * travel, ks::Space::Self);
    }
}

KS_COMPONENT(ForkController) {
    t.field("fork", &ForkController::fork).required();
    t.field("mast", &ForkController::mast).required();
    t.field("speedTranslate", &ForkController::speedTranslate);
    t.field("maxY", &ForkController::maxY);
    t.field("minY", &ForkController::minY);
    t.field("maxYmast", &ForkController::maxYmast);
    t.field("minYmast", &ForkController::minYmast);
    t.field("mastMoveTrue", &ForkController::mastMoveTrue);
}

// Which scene object is under the pointer when no UI element is: the first collider (triggers
// included) on the main camera's ray through the pointer.
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"

namespace ks {

SceneObject* UiSystem::pickSceneObject(Vector2 pixel) const {
    PhysicsWorld* physics = engine_.subsystem<PhysicsWorld>();
    Camera* cam = Camera::main(engine_);
    if (!physics || !cam) return nullptr;
    RaycastHit hit;
    if (!physics->raycast(cam->screenPointToRay(pixel), cam->farClipPlane, hit)) return nullptr;
    return hit.collider ? &hit.collider->sceneObject() : nullptr;
}

} // namespace ks

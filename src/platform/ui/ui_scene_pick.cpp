// Which scene object is under the pointer when no UI element is: the first collider (triggers
// included) on the main camera's ray through the pointer.
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"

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

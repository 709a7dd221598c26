#include "engine/physics/collider.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_geometry.h"
#include "engine/physics/world_pose.h"
#include "engine/scene/component_type.h"

namespace ks {

Rigidbody* Collider::attachedRigidbody() const {
    if (link_.world) return link_.world->bodyAbove(sceneObject());
    return sceneObject().getComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
    WorldPose pose = worldPose(transform());
    ShapeDesc desc;
    Vector3 offset;
    if (!shape(pose.scale, desc, offset)) return {pose.position, {}};
    return shapeBounds(desc, pose.position + pose.rotation * offset, pose.rotation);
}

void Collider::onEnable() {
    if (auto* w = engine().subsystem<PhysicsWorld>()) w->add(*this);
}

void Collider::onDisable() {
    if (link_.world) link_.world->remove(*this);
}

void Collider::warnOnce(const std::string& message) const {
    if (warned_) return;
    warned_ = true;
    engine().log().warning(objectPath(sceneObject()) + ": " + typeName() + ": " + message);
}

} // namespace ks

using ks::Collider;
KS_COMPONENT(Collider) {
    t.field("isTrigger", &Collider::isTrigger);
}

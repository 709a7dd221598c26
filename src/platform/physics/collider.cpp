/*
 * Shared behaviour of colliders: enabling registers with the physics world, if the engine has one,
 * and disabling unregisters through the stored link. bounds() relies on the derived class's
 * shape().
 */
#include "platform/physics/collider.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape_geometry.h"
#include "platform/physics/world_pose.h"
#include "platform/scene/component_type.h"

namespace ks {

Rigidbody* Collider::attachedRigidbody() const {
    // A registered collider asks its world; an unregistered one searches its parents.
    if (link_.world) return link_.world->bodyAbove(sceneObject());
    return sceneObject().getComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
    WorldPose pose = worldPose(transform());
    ShapeDesc desc;
    Vector3 offset;
    // Without a usable shape the box shrinks to a point at the object's position.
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
    // One flag covers all messages, so a later, different warning stays silent too.
    warned_ = true;
    engine().log().warning(objectPath(sceneObject()) + ": " + typeName() + ": " + message);
}

} // namespace ks

using ks::Collider;
KS_COMPONENT(Collider) {
    t.field("isTrigger", &Collider::isTrigger);
}

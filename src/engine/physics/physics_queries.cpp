// Ray, line and sphere queries against the scene as it is now.
#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace ks {

namespace {
constexpr float kFarthest = 1e6f; // "no limit" still has to be a segment

bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

bool PhysicsWorld::accepts(BackendId id, int part, std::uint32_t mask, bool hitTriggers) const {
    const Collider* c = colliderOf(id, part);
    if (!c) return false;
    if ((mask & LayerMatrix::bit(c->link_.layer)) == 0) return false;
    return hitTriggers || !c->link_.trigger;
}

void PhysicsWorld::fillHit(const BackendRayHit& raw, Vector3 from, Vector3 to, RaycastHit& hit) const {
    hit.point = raw.point;
    hit.normal = raw.normal.normalized();
    hit.distance = raw.fraction * Vector3::distance(from, to);
    hit.collider = colliderOf(raw.object, raw.part);
    hit.rigidbody = hit.collider ? hit.collider->link_.owner : nullptr;
}

bool PhysicsWorld::linecast(Vector3 from, Vector3 to, RaycastHit& hit, std::uint32_t layerMask) {
    if (layerMask == 0 || !finite(from) || !finite(to) || from == to) return false;
    syncTransforms();
    BackendRayHit raw;
    auto accept = [&](BackendId id, int part) { return accepts(id, part, layerMask, true); };
    if (!backend_->raycast(from, to, accept, raw)) return false;
    fillHit(raw, from, to, hit);
    return true;
}

bool PhysicsWorld::raycast(const Ray& ray, float maxDistance, RaycastHit& hit, std::uint32_t layerMask,
                           bool hitTriggers) {
    Vector3 direction = ray.direction.normalized();
    if (layerMask == 0 || !finite(ray.origin) || direction == Vector3{} || !(maxDistance > 0)) return false;
    Vector3 to = ray.origin + direction * std::min(maxDistance, kFarthest);
    syncTransforms();
    BackendRayHit raw;
    auto accept = [&](BackendId id, int part) { return accepts(id, part, layerMask, hitTriggers); };
    if (!backend_->raycast(ray.origin, to, accept, raw)) return false;
    fillHit(raw, ray.origin, to, hit);
    return true;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vector3 centre, float radius, std::uint32_t layerMask) {
    std::vector<Collider*> out;
    if (layerMask == 0 || !finite(centre) || !(radius >= 0) || !std::isfinite(radius)) return out;
    syncTransforms();
    std::vector<std::pair<BackendId, int>> found;
    backend_->overlapSphere(centre, radius, found);
    for (auto [id, part] : found)
        if (accepts(id, part, layerMask, true)) out.push_back(colliderOf(id, part));
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace ks

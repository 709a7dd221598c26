// Contacts after each step: which collider pairs touch, compared with the last step, as enter, stay and
// exit events for the components of both objects.
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace ks {

namespace {
// Points this close count as touching (the simulation keeps points a little apart too, so that a body
// resting on another does not flicker in and out of contact).
constexpr float kContactOffset = 0.01f;
} // namespace

void PhysicsWorld::gatherContacts() {
    raw_.clear();
    backend_->contacts(kContactOffset, raw_);
    std::map<PairKey, ContactPair> next;
    for (const BackendContact& rc : raw_) {
        Collider* a = colliderOf(rc.a, rc.partA);
        Collider* b = colliderOf(rc.b, rc.partB);
        if (!a || !b || a == b) continue;
        // An object on its way out (destroyed at the end of the frame) touches nothing any more.
        if (a->sceneObject().destroyRequested() || b->sceneObject().destroyRequested() ||
            a->destroyRequested() || b->destroyRequested())
            continue;
        // A body's parts share its layer in the simulation; each collider's own layer decides the report.
        if (!layers_.collides(a->link_.layer, b->link_.layer)) continue;
        Vector3 normal = rc.normalOnB; // from b towards a
        if (b->serial() < a->serial()) {
            std::swap(a, b);
            normal = -normal;
        }
        ContactPair& p = next[{a->serial(), b->serial()}];
        p.a = a;
        p.b = b;
        p.trigger = a->link_.trigger || b->link_.trigger;
        p.points.push_back({(rc.pointOnA + rc.pointOnB) * 0.5f, normal, rc.distance});
    }

    // Both maps are ordered by pair: one merge gives every event in a stable order.
    events_.clear();
    auto was = contacts_.begin();
    auto now = next.begin();
    while (was != contacts_.end() || now != next.end()) {
        if (now == next.end() || (was != contacts_.end() && was->first < now->first)) {
            events_.push_back({Phase::Exit, was->second});
            ++was;
        } else if (was == contacts_.end() || now->first < was->first) {
            events_.push_back({Phase::Enter, now->second});
            ++now;
        } else {
            events_.push_back({Phase::Stay, now->second});
            ++was;
            ++now;
        }
    }
    contacts_ = std::move(next);
}

void PhysicsWorld::dispatchEvents() {
    deliverAll(events_, nullptr);
    events_.clear();
}

void PhysicsWorld::deliverAll(std::vector<Event>& list, const Collider* leaving) {
    if (list.empty()) return;
    delivering_.push_back(&list);
    // Hooks may end contacts or delete colliders: entries are struck out in place, never removed.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].pair.a != leaving) deliver(list[i], true);
        if (list[i].pair.b != leaving) deliver(list[i], false);
    }
    delivering_.erase(std::find(delivering_.begin(), delivering_.end(), &list));
}

std::vector<PhysicsWorld::Event> PhysicsWorld::takeContacts(Collider& c) {
    std::vector<Event> ended;
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (it->second.a == &c || it->second.b == &c) {
            ended.push_back({Phase::Exit, std::move(it->second)});
            it = contacts_.erase(it);
        } else {
            ++it;
        }
    }
    for (std::vector<Event>* list : delivering_)
        for (Event& e : *list)
            if (e.phase != Phase::Exit && (e.pair.a == &c || e.pair.b == &c)) e.pair.a = e.pair.b = nullptr;
    return ended;
}

void PhysicsWorld::forget(const Collider& c) {
    for (std::vector<Event>* list : delivering_)
        for (Event& e : *list)
            if (e.pair.a == &c || e.pair.b == &c) e.pair.a = e.pair.b = nullptr;
    for (auto it = contacts_.begin(); it != contacts_.end();)
        it = it->second.a == &c || it->second.b == &c ? contacts_.erase(it) : std::next(it);
}

bool PhysicsWorld::stillValid(const Event& e, bool toA) const {
    const Collider* self = toA ? e.pair.a : e.pair.b;
    const Collider* other = toA ? e.pair.b : e.pair.a;
    if (!self || !other || self->link_.world != this) return false;
    // An exit may name a collider that has just left; enter and stay need both still in the world.
    return e.phase == Phase::Exit || other->link_.world == this;
}

void PhysicsWorld::deliver(const Event& e, bool toA) {
    if (!stillValid(e, toA)) return;
    Collider* self = toA ? e.pair.a : e.pair.b;
    Collider* other = toA ? e.pair.b : e.pair.a;
    const bool trigger = e.pair.trigger;
    const Phase phase = e.phase;

    // The collider's object hears of it, and so does its body's object when that is another one.
    SceneObject* targets[2] = {&self->sceneObject(), nullptr};
    if (Rigidbody* rb = self->link_.owner; rb && &rb->sceneObject() != targets[0])
        targets[1] = &rb->sceneObject();

    Collision collision;
    if (!trigger) {
        collision.collider = other;
        collision.sceneObject = &other->sceneObject();
        collision.rigidbody = other->link_.owner;
        collision.contacts = e.pair.points;
        if (!toA)
            for (ContactPoint& p : collision.contacts)
                p.normal = -p.normal;
        Vector3 mine = self->link_.owner ? self->link_.owner->link_.stepVelocity : Vector3{};
        Vector3 theirs = other->link_.owner ? other->link_.owner->link_.stepVelocity : Vector3{};
        collision.relativeVelocity = theirs - mine;
    }

    for (SceneObject* target : targets) {
        if (!target) continue;
        std::vector<Component*> components;
        for (const auto& c : target->components())
            components.push_back(c.get());
        for (Component* c : components) {
            if (!stillValid(e, toA)) return;
            if (!target->activeInHierarchy() || c->destroyRequested()) continue;
            if (trigger) {
                switch (phase) {
                case Phase::Enter:
                    engine_.guarded(*c, "onTriggerEnter", [&] { c->onTriggerEnter(*other); });
                    break;
                case Phase::Stay:
                    engine_.guarded(*c, "onTriggerStay", [&] { c->onTriggerStay(*other); });
                    break;
                case Phase::Exit:
                    engine_.guarded(*c, "onTriggerExit", [&] { c->onTriggerExit(*other); });
                    break;
                }
            } else {
                switch (phase) {
                case Phase::Enter:
                    engine_.guarded(*c, "onCollisionEnter", [&] { c->onCollisionEnter(collision); });
                    break;
                case Phase::Stay:
                    engine_.guarded(*c, "onCollisionStay", [&] { c->onCollisionStay(collision); });
                    break;
                case Phase::Exit:
                    engine_.guarded(*c, "onCollisionExit", [&] { c->onCollisionExit(collision); });
                    break;
                }
            }
        }
    }
}

} // namespace ks

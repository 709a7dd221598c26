#include "showcase/fall_reset.h"

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component_type.h"

namespace {
// Lists a parent before its own children, leaving out the transform it is called with; onStart
// adds that one first.
void gather(ks::Transform& t, std::vector<ks::Transform*>& out) {
    for (ks::Transform* c : t.children()) {
        out.push_back(c);
        gather(*c, out);
    }
}
} // namespace

void FallReset::onStart() {
    starts_.clear();
    for (const ks::Ref<ks::SceneObject>& v : vehicles) {
        std::vector<Pose> poses;
        if (ks::SceneObject* o = v.get()) {
            ks::Transform& root = o->transform();
            poses.push_back({ks::Ref<ks::Transform>(&root), root.position(), root.rotation()});
            std::vector<ks::Transform*> parts;
            gather(root, parts);
            for (ks::Transform* p : parts)
                poses.push_back({ks::Ref<ks::Transform>(p), p->localPosition(), p->localRotation()});
        }
        // An unset vehicle still gets an empty entry, which keeps the later indexes in step.
        starts_.push_back(std::move(poses));
    }
}

void FallReset::onUpdate() {
    for (std::size_t i = 0; i < starts_.size() && i < vehicles.size(); ++i) {
        const ks::SceneObject* v = vehicles[i].get();
        if (v && v->transform().position().y < floorHeight) putBack(i);
    }
}

// The caller has checked that the vehicle exists. Parts destroyed since the start are skipped.
void FallReset::putBack(std::size_t vehicle) {
    const std::vector<Pose>& poses = starts_[vehicle];
    for (std::size_t k = 0; k < poses.size(); ++k) {
        ks::Transform* t = poses[k].transform.get();
        if (!t) continue;
        if (k == 0) {
            t->setPosition(poses[k].position);
            t->setRotation(poses[k].rotation);
        } else {
            t->setLocalPosition(poses[k].position);
            t->setLocalRotation(poses[k].rotation);
        }
    }
    if (ks::Rigidbody* body = vehicles[vehicle]->getComponent<ks::Rigidbody>()) {
        // Without this the body would keep its falling speed and spin from the starting place.
        body->setVelocity({});
        body->setAngularVelocity({});
    }
}

KS_COMPONENT(FallReset) {
    t.field("vehicles", &FallReset::vehicles);
    t.field("floorHeight", &FallReset::floorHeight);
}

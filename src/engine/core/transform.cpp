#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace ks {

namespace {
Vector3 divide(Vector3 v, Vector3 s) {
    auto safe = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}
} // namespace

Vector3 Transform::worldPosition() const {
    if (!(cached_ & 1)) {
        worldPosition_ = parent_->transformPoint(localPosition_);
        cached_ |= 1;
        noteCached();
    }
    return worldPosition_;
}

Quaternion Transform::worldRotation() const {
    if (!(cached_ & 2)) {
        worldRotation_ = parent_->rotation() * localRotation_;
        cached_ |= 2;
        noteCached();
    }
    return worldRotation_;
}

Vector3 Transform::worldScale() const {
    if (!(cached_ & 4)) {
        worldScale_ = Vector3::scale(parent_->lossyScale(), localScale_);
        cached_ |= 4;
        noteCached();
    }
    return worldScale_;
}

void Transform::staleDescendants() {
    // Every descendant is left stale, so the flag may be set: a flag that is set has no cleared one
    // below it, and a cleared one has only cleared ones above it.
    descendantsStale_ = true;
    for (Transform* c : children_) {
        c->cached_ = 0;
        if (!c->descendantsStale_) c->staleDescendants();
    }
}

void Transform::noteCached() const {
    for (Transform* a = parent_; a && a->descendantsStale_; a = a->parent_)
        a->descendantsStale_ = false;
}

void Transform::setRotation(Quaternion q) {
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
    moved();
}

Vector3 Transform::transformPoint(Vector3 p) const {
    return position() + rotation() * Vector3::scale(lossyScale(), p);
}

Vector3 Transform::inverseTransformPoint(Vector3 p) const {
    return divide(rotation().inverse() * (p - position()), lossyScale());
}

Vector3 Transform::transformVector(Vector3 v) const {
    return rotation() * Vector3::scale(lossyScale(), v);
}

Vector3 Transform::inverseTransformVector(Vector3 v) const {
    return divide(rotation().inverse() * v, lossyScale());
}

Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = Matrix4::trs(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A transform cannot become a child of itself or of its own descendant.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;
    Vector3 pos = position();
    Quaternion rot = rotation();
    Vector3 scale = lossyScale();
    SceneObject* oldParent = parent_ ? &parent_->sceneObject() : nullptr;
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    moved();
    if (worldPositionStays) {
        setPosition(pos);
        setRotation(rot);
        localScale_ = parent_ ? divide(scale, parent_->lossyScale()) : scale;
        moved();
    }
    owner_->engine().reparented(*owner_, oldParent);
}

int Transform::siblingIndex() const {
    if (!parent_) {
        const auto& roots = owner_->engine().roots();
        auto it = std::find(roots.begin(), roots.end(), owner_);
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->sceneObject().name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

void Transform::rotate(Vector3 eulers, Space space) {
    Quaternion q = Quaternion::euler(eulers);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotate(Vector3 axis, float degrees, Space space) {
    Quaternion q = Quaternion::angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vector3 target, Vector3 up) {
    Vector3 dir = target - position();
    if (dir.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::lookRotation(dir, up));
}

} // namespace ks

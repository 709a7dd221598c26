#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_changes.h"
#include "engine/math/math.h"

namespace ks {

class SceneObject;

enum class Space { World, Self };

// Position, rotation and scale of a scene object relative to its parent, with ordered children.
// A child keeps its world position, rotation and scale once worked out, until it or a parent changes.
class Transform : public Object {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    SceneObject& sceneObject() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) {
        localPosition_ = p;
        moved();
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) {
        localRotation_ = q.normalized();
        moved();
    }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) {
        localScale_ = s;
        moved();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) {
        localRotation_ = Quaternion::euler(e);
        moved();
    }

    Vector3 position() const { return parent_ ? worldPosition() : localPosition_; }
    void setPosition(Vector3 p) {
        localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
        moved();
    }
    Quaternion rotation() const { return parent_ ? worldRotation() : localRotation_; }
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::euler(e)); }
    Vector3 lossyScale() const { return parent_ ? worldScale() : localScale_; }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Transform* parent() const { return parent_; }
    // Re-parents (null: to the scene root). With worldPositionStays the world pose is kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& child(int index) const { return *children_.at(static_cast<std::size_t>(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    Transform& root();
    bool isChildOf(const Transform& other) const;
    // A descendant by a path of names relative to this transform ("Panel/Button").
    Transform* find(std::string_view path) const;

    void translate(Vector3 delta, Space space = Space::Self) {
        if (space == Space::Self) delta = rotation() * delta;
        setPosition(position() + delta);
    }
    void rotate(Vector3 eulers, Space space = Space::Self);
    void rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void rotateAround(Vector3 point, Vector3 axis, float degrees);
    void lookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());
    void lookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
        lookAt(target.position(), worldUp);
    }

    Vector3 transformPoint(Vector3 p) const;
    Vector3 inverseTransformPoint(Vector3 p) const;
    Vector3 transformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 inverseTransformDirection(Vector3 d) const { return rotation().inverse() * d; }
    Vector3 transformVector(Vector3 v) const;
    Vector3 inverseTransformVector(Vector3 v) const;
    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

private:
    friend class SceneObject;
    friend class Engine;
    // The world values of a child, worked out from the parent's when first asked for after a change.
    Vector3 worldPosition() const;
    Quaternion worldRotation() const;
    Vector3 worldScale() const;
    // After a change of this transform's local pose or parent: its world values and every
    // descendant's are worked out again when next asked for.
    void moved() {
        noteSceneChange();
        cached_ = 0;
        if (!descendantsStale_) staleDescendants();
    }
    void staleDescendants();
    void noteCached() const;

    // What a move reads and writes comes first, together.
    SceneObject* owner_;
    Transform* parent_ = nullptr;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    // Which world values are up to date (bits: position 1, rotation 2, scale 4); children only.
    mutable std::uint8_t cached_ = 0;
    // No descendant holds a world value: a change need not visit them.
    mutable bool descendantsStale_ = true;
    std::vector<Transform*> children_;
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    mutable Vector3 worldScale_{};
};

} // namespace ks

#pragma once

#include <string>

#include "packages/minimap/tracked_target.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace ks {
class Camera;
}

namespace minimap {

// An arrow at the edge of the screen that points the way to the target (the finish bay, found by tag)
// whenever the camera does not see it. The component sits on a UI object covering the screen and
// shows or hides `arrow`, a child UI picture pointing up.
class GuideArrow : public ks::Component {
public:
    ks::Ref<ks::SceneObject> arrow;
    ks::Ref<ks::SceneObject> target; // empty: the first active object tagged `targetTag`
    std::string targetTag = "finish";
    ks::Ref<ks::Camera> camera; // empty: the main camera
    float screenMargin = 0;     // pixels: a target this close to the edge already counts as off-screen
    float edgeMargin = 70;      // canvas units between the arrow and the screen's edge

    // Whether the arrow is shown, and the way it points on the screen (x right, y up).
    bool pointing() const { return pointing_; }
    ks::Vector2 direction() const { return direction_; }

    void onLateUpdate() override;

private:
    void hide();

    TrackedTarget tracked_;
    bool pointing_ = false;
    ks::Vector2 direction_;
};

} // namespace minimap

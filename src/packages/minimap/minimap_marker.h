#pragma once

#include <string>

#include "packages/minimap/tracked_target.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace minimap {

class Minimap;

// A picture on the map (a UI object inside the map image) that sits where its target is: the vehicle,
// or the finish bay found by tag. Past the map's edge it waits on the rim with `clampToEdge`, and it
// turns with its target's heading with `rotateWithTarget`.
class MinimapMarker : public ks::Component {
public:
    ks::Ref<Minimap> minimap;        // empty: the nearest minimap above this object, else the scene's
    ks::Ref<ks::SceneObject> target; // empty: the object tagged `targetTag`, or else the map's target
    std::string targetTag;
    bool clampToEdge = true;
    float edgeInset = 0.92f; // how far out along the map the rim is, 0..1
    bool rotateWithTarget = false;

    // Where the marker is on its map (-1..1 across the map), and whether it has a target to show.
    ks::Vector2 mapPosition() const { return mapPosition_; }
    bool showing() const { return showing_; }

    void onStart() override;
    void onLateUpdate() override;

private:
    Minimap* map();
    void show(bool on);

    TrackedTarget tracked_;
    ks::Vector2 mapPosition_;
    bool showing_ = true;
};

} // namespace minimap

#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace ks {
class Camera;
class UiImage;
} // namespace ks

namespace minimap {

// A top-down map of the level around `target`: `mapCamera` looks straight down from above the target
// into the render texture `renderTexture`, which `mapImage` shows in the map panel. With
// `rotateWithTarget` the target's heading is always up on the map.
class Minimap : public ks::Component {
public:
    ks::Ref<ks::SceneObject> target;
    ks::Ref<ks::Camera> mapCamera;
    ks::Ref<ks::UiImage> mapImage;
    std::string renderTexture = "minimap@256x256";
    float height = 60;     // of the camera above the target
    float viewRadius = 30; // world units from the map's centre to its edge
    bool rotateWithTarget = true;

    // A world point on the map: (0, 0) the centre, (±1, ±1) the edges; x right, y up on the map.
    ks::Vector2 toMap(ks::Vector3 world) const;
    // The map's up direction as a heading in degrees about the world's y axis (0 along +z).
    float mapHeading() const;
    // Where the map is centred: the target's position (or the camera's while there is no target).
    ks::Vector3 centre() const;

    void onStart() override;
    void onLateUpdate() override;

private:
    void placeCamera();
};

} // namespace minimap

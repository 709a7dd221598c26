#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace minimap {

class Minimap;

// Draws every live object with `tag` (the course's obstacles) on the map as a solid shape of its
// footprint, never smaller than `minSize` canvas units, so a cone reads as a dot and a wall as a bar
// even where the map's own picture shows them a pixel wide. A long one is cut where it leaves the map's
// square (a mask cuts only unturned pictures), and one bigger than the map both ways is ground, left
// out. Sits on a UI object filling the map image, with a RectMask for the rest; the shapes are its
// children, made as needed. Objects under one of `skipUnder` (scenery round the course, whose walls and
// parked cars carry the tag too) are left out, so the map shows the course alone.
class MinimapObstacles : public ks::Component {
public:
    ks::Ref<Minimap> minimap; // empty: the nearest minimap above this object
    std::string tag = "probe";
    std::vector<ks::Ref<ks::SceneObject>> skipUnder;
    ks::Color color{0.957f, 0.549f, 0.024f, 1}; // #f48c06, the cones' orange
    std::string sprite = "button";
    float minSize = 8;     // canvas units
    float rescanEvery = 1; // seconds of real time between looks for obstacles
    int maxShapes = 256;

    int shapeCount() const { return static_cast<int>(shown_); }

    void onLateUpdate() override;

private:
    struct Shape {
        ks::Ref<ks::SceneObject> target;
        ks::Vector2 footprint; // metres across, along the target's own x and z
    };
    void rescan();
    bool skipped(const ks::SceneObject& o) const;
    ks::SceneObject& shapeObject(std::size_t i);

    std::vector<Shape> shapes_;
    std::vector<ks::Ref<ks::SceneObject>> pool_;
    std::size_t shown_ = 0;
    float sinceScan_ = 1e9f;
};

} // namespace minimap

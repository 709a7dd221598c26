#include "towerdefence/waypoints.h"

#include "engine/scene/component_type.h"

std::vector<ks::Ref<ks::Transform>> Waypoints::points;

void Waypoints::onCreate() {
    points.clear();
    for (ks::Transform* child : transform().children())
        points.emplace_back(child);
}

KS_COMPONENT(Waypoints) {
    t.staticField("points", &Waypoints::points);
}

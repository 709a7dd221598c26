#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

class vehicleselectin;

// The showroom's card beside the car on show: its name, a few figures read from the very car the level
// spawns (its controller's top speed, torque per tonne of its body, its tyres' grip and which wheels
// drive), its price while it is not owned, and an OWNED or SELECTED badge once it is. It only reads:
// browsing, buying and choosing stay with vehicleselectin.
class ShowroomCard : public ks::Component {
public:
    ks::Ref<vehicleselectin> showroom;
    std::vector<ks::Ref<ks::SceneObject>> vehicles; // the level's car templates, by vehicle number
    std::vector<std::string> names;                 // shown names, by vehicle number
    ks::Ref<ks::Text> nameLabel;
    ks::Ref<ks::Text> statsLabel;
    ks::Ref<ks::Text> priceLabel; // "PRICE n" while not owned, empty once owned
    ks::Ref<ks::SceneObject> badge;
    ks::Ref<ks::Text> badgeLabel;

    void onUpdate() override;

    // The figures line for a car template ("" when it has no controller).
    static std::string statsOf(const ks::SceneObject& car);
};

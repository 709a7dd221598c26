#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace ks {
class Text;
}

// The showcase's vehicle switcher: number keys 1 to 9 hand the player's input to one vehicle by enabling
// its input components (and its trailer's doors) and disabling those of every other vehicle, and a label
// names the vehicle being driven. The keys are read as held, so holding several lets the highest win.
class SelectVehicle : public ks::Component {
public:
    ks::Ref<ks::SceneObject> Van;
    ks::Ref<ks::SceneObject> ForkLift;
    ks::Ref<ks::SceneObject> Truck;
    ks::Ref<ks::SceneObject> TruckRef;
    ks::Ref<ks::SceneObject> TruckBoards;
    ks::Ref<ks::SceneObject> Trailer;
    ks::Ref<ks::SceneObject> TrailerRef;
    ks::Ref<ks::SceneObject> TrailerBoards;
    ks::Ref<ks::SceneObject> Truck4x4;
    ks::Ref<ks::SceneObject> HeavyTruck;
    ks::Ref<ks::SceneObject> TruckKenw;
    ks::Ref<ks::SceneObject> TelehandlerForklift;
    ks::Ref<ks::SceneObject> uiText;         // shown only while the telehandler is driven
    ks::Ref<ks::Text> UICurrentCar;          // may be left empty
    ks::Ref<ks::SceneObject> currentVehicle; // set here; the camera follows it

    void onStart() override;
    void onUpdate() override;

    // The switched component of a number in the table (1..16), or null when the object lacks it.
    ks::Component* switched(int number) const;
    // Applies the row of a number key (1..9): its components on, the other switched ones off.
    void selectRow(int key);
};

#include "showcase/select_vehicle.h"

#include <array>
#include <string>

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/ui/text.h"
#include "showcase/fork_controller.h"
#include "showcase/new_car_user_control.h"
#include "showcase/telehandler_forklift_controller.h"
#include "showcase/vehicle_back_doors.h"

namespace {

using VehicleField = ks::Ref<ks::SceneObject> SelectVehicle::*;
enum class Kind { Input, Fork, Doors, Attachment };

// The object is a pointer to a member, resolved against the SelectVehicle in use, so the table can
// be constant. The kind picks the lookup and typeName only feeds the start-up warning, so the two
// must agree in each entry.
struct Switched {
    VehicleField object;
    Kind kind;
    const char* typeName;
};

// Entries are referred to by number in kRows, kTelehandlerInput and the loops of onStart, so
// inserting or reordering one means renumbering all of these.
constexpr int kSwitched = 16;

// The switched components, numbered from 1 in this order.
const std::array<Switched, kSwitched> kTable = {{
    {&SelectVehicle::ForkLift, Kind::Input, "NewCarUserControl"},
    {&SelectVehicle::ForkLift, Kind::Fork, "ForkController"},
    {&SelectVehicle::Van, Kind::Input, "NewCarUserControl"},
    {&SelectVehicle::Van, Kind::Doors, "VehicleBackDoors"},
    {&SelectVehicle::Truck, Kind::Input, "NewCarUserControl"},
    {&SelectVehicle::Trailer, Kind::Doors, "VehicleBackDoors"},
    {&SelectVehicle::TruckRef, Kind::Input, "NewCarUserControl"},
    {&SelectVehicle::TrailerRef, Kind::Doors, "VehicleBackDoors"},
    {&SelectVehicle::TruckBoards, Kind::Input, "NewCarUserControl"},
    {&SelectVehicle::TrailerBoards, Kind::Doors, "VehicleBackDoors"},
    {&SelectVehicle::Truck4x4, Kind::Doors, "VehicleBackDoors"},
    {&SelectVehicle::Truck4x4, Kind::Input, "NewCarUserControl"},
    {&SelectVehicle::HeavyTruck, Kind::Input, "NewCarUserControl"},
    {&SelectVehicle::TruckKenw, Kind::Input, "NewCarUserControl"},
    {&SelectVehicle::TelehandlerForklift, Kind::Input, "NewCarUserControl"},
    {&SelectVehicle::TelehandlerForklift, Kind::Attachment, "TelehandlerForkliftController"},
}};

// Bit 0 stays unused because numbering starts at 1: bit(1) | bit(2) is 2 + 4 = 6.
constexpr unsigned bit(int n) {
    return 1u << n;
}

struct Row {
    unsigned on; // bit n: switched component n
    VehicleField vehicle;
};

// Key 1..9: the components it enables (every other switched one is disabled) and the vehicle it drives.
const std::array<Row, 9> kRows = {{
    {bit(1) | bit(2), &SelectVehicle::ForkLift},
    {bit(3) | bit(4), &SelectVehicle::Van},
    {bit(5) | bit(6), &SelectVehicle::Truck},
    {bit(7) | bit(8), &SelectVehicle::TruckRef},
    {bit(9) | bit(10), &SelectVehicle::TruckBoards},
    {bit(11) | bit(12), &SelectVehicle::Truck4x4},
    {bit(13), &SelectVehicle::HeavyTruck},
    {bit(14), &SelectVehicle::TruckKenw},
    {bit(15) | bit(16), &SelectVehicle::TelehandlerForklift},
}};

// Must stay the number of the telehandler's NewCarUserControl entry in kTable.
constexpr int kTelehandlerInput = 15;

} // namespace

ks::Component* SelectVehicle::switched(int number) const {
    // The number is one-based and the index zero-based; at() throws for a number outside 1..16.
    // The object is then dereferenced without a test, which relies on its field being required.
    const Switched& s = kTable.at(static_cast<std::size_t>(number - 1));
    const ks::SceneObject& o = *(this->*s.object);
    switch (s.kind) {
    case Kind::Input:
        return o.getComponent<NewCarUserControl>();
    case Kind::Fork:
        return o.getComponent<ForkController>();
    case Kind::Doors:
        return o.getComponent<VehicleBackDoors>();
    case Kind::Attachment:
        return o.getComponent<TelehandlerForkliftController>();
    }
    return nullptr;
}

void SelectVehicle::onStart() {
    // A missing component only earns a warning here; the later loops skip its null pointer.
    for (int n = 1; n <= kSwitched; ++n)
        if (!switched(n))
            engine().log().warning("SelectVehicle on " + ks::objectPath(sceneObject()) + ": " +
                                   ks::objectPath(*(this->*kTable[static_cast<std::size_t>(n - 1)].object)) +
                                   " has no " + kTable[static_cast<std::size_t>(n - 1)].typeName);
    auto set = [this](int n, bool on) {
        if (ks::Component* c = switched(n)) c->setEnabled(on);
    };
    set(1, true);
    set(2, true);
    // The telehandler's attachment (16) keeps the state the scene gave it.
    for (int n = 3; n <= 15; ++n)
        set(n, false);
    // Has to be set before the first update, which reads this vehicle's name without a null test.
    currentVehicle = ForkLift;
}

void SelectVehicle::selectRow(int key) {
    const Row& row = kRows.at(static_cast<std::size_t>(key - 1));
    // Key 3 has the mask 32 + 64 = 96: component 5 gives 96 & 32, not zero, so it is enabled,
    // while component 7 gives 96 & 128 = 0 and is disabled. Number 16 is switched here too, unlike
    // at start.
    for (int n = 1; n <= kSwitched; ++n) {
        if (ks::Component* c = switched(n)) c->setEnabled((row.on & bit(n)) != 0);
    }
    currentVehicle = this->*row.vehicle;
}

void SelectVehicle::onUpdate() {
    // The label shows the vehicle of the last frame: a key pressed now shows from the next frame.
    if (ks::Text* label = UICurrentCar.get()) label->text = "Current vehicle: " + currentVehicle->name();

    const ks::Input& input = engine().input();
    // Relies on the digit keys having consecutive codes after Alpha0. Rows are applied in
    // ascending order and each rewrites all sixteen states, so nothing of a lower held key's row
    // remains.
    for (int key = 1; key <= 9; ++key)
        if (input.getKey(static_cast<ks::Key>(static_cast<int>(ks::Key::Alpha0) + key))) selectRow(key);

    // Read after the keys, so the text already follows a switch made in this frame.
    const ks::Component* telehandlerInput = switched(kTelehandlerInput);
    uiText->setActive(telehandlerInput && telehandlerInput->enabled());
}

KS_COMPONENT(SelectVehicle) {
    using T = SelectVehicle;
    t.field("Van", &T::Van).required();
    t.field("ForkLift", &T::ForkLift).required();
    t.field("Truck", &T::Truck).required();
    t.field("TruckRef", &T::TruckRef).required();
    t.field("TruckBoards", &T::TruckBoards).required();
    t.field("Trailer", &T::Trailer).required();
    t.field("TrailerRef", &T::TrailerRef).required();
    t.field("TrailerBoards", &T::TrailerBoards).required();
    t.field("Truck4x4", &T::Truck4x4).required();
    t.field("HeavyTruck", &T::HeavyTruck).required();
    t.field("TruckKenw", &T::TruckKenw).required();
    t.field("TelehandlerForklift", &T::TelehandlerForklift).required();
    t.field("uiText", &T::uiText).required();
    t.field("UICurrentCar", &T::UICurrentCar);
    t.field("currentVehicle", &T::currentVehicle);
}

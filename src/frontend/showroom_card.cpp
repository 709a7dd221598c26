#include "frontend/showroom_card.h"

#include <cmath>
#include <cstdio>

#include "frontend/vehicleselectin.h"
#include "packages/vehicle/vehicle_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component_type.h"
#include "progress/playerprefz.h"

std::string ShowroomCard::statsOf(const ks::SceneObject& car) {
    const auto* vc = car.getComponent<vehicle::VehicleController>();
    if (!vc) return "";
    const auto* body = car.getComponent<ks::Rigidbody>();
    // Mass is divided by 1000, so 1500 kg gives 1.5 and a torque of 600 is shown as 400. Without a
    // body or a positive mass the divisor is 1, which shows the torque unchanged and avoids
    // dividing by zero.
    const float tonnes = body && body->mass > 0 ? body->mass / 1000.0f : 1.0f;
    const char* drive = vc->drive == vehicle::VehicleController::Drive::FrontWheels ? "front-wheel drive"
                        : vc->drive == vehicle::VehicleController::Drive::AllWheels ? "all-wheel drive"
                                                                                    : "rear-wheel drive";
    char line[256];
    std::snprintf(line, sizeof line, "TOP SPEED  %d km/h\nACCELERATION  %d N\xc2\xb7m/t\nGRIP  %.1f g, %s",
                  static_cast<int>(std::lround(vc->topSpeed)),
                  static_cast<int>(std::lround(vc->engineTorque / tonnes)),
                  static_cast<double>(vc->steerGrip), drive);
    return line;
}

void ShowroomCard::onUpdate() {
    const vehicleselectin* s = showroom.get();
    if (!s) return;
    const int n = s->CurrentCar;
    // Guards each list by its own length, so a short list or a negative number leaves that text
    // empty instead of reading out of bounds.
    const auto at = [n](const auto& list) { return n >= 0 && n < static_cast<int>(list.size()); };
    if (ks::Text* t = nameLabel.get()) t->text = at(names) ? names[static_cast<std::size_t>(n)] : "";
    if (ks::Text* t = statsLabel.get()) {
        const ks::SceneObject* car = at(vehicles) ? vehicles[static_cast<std::size_t>(n)].get() : nullptr;
        t->text = car ? statsOf(*car) : "";
    }
    const bool owned = Playerprefz::getGunPurchased(n) == 1;
    // Being current is not enough: the vehicle must also be owned before the badge reads SELECTED.
    const bool selected = owned && Playerprefz::getCurrentGun() == n;
    if (ks::Text* t = priceLabel.get())
        t->text =
            owned || !at(s->prices) ? "" : "PRICE  " + std::to_string(s->prices[static_cast<std::size_t>(n)]);
    if (ks::SceneObject* b = badge.get()) b->setActive(owned);
    if (ks::Text* t = badgeLabel.get()) t->text = selected ? "SELECTED" : owned ? "OWNED" : "";
}

KS_COMPONENT(ShowroomCard) {
    t.field("showroom", &ShowroomCard::showroom).required();
    t.field("vehicles", &ShowroomCard::vehicles);
    t.field("names", &ShowroomCard::names);
    t.field("nameLabel", &ShowroomCard::nameLabel);
    t.field("statsLabel", &ShowroomCard::statsLabel);
    t.field("priceLabel", &ShowroomCard::priceLabel);
    t.field("badge", &ShowroomCard::badge);
    t.field("badgeLabel", &ShowroomCard::badgeLabel);
}

#include "gameplay/fail_reason.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "gameplay/car_stand_in.h"
#include "gameplay/game_controller.h"
#include "gameplay/time1.h"
#include "gameplay/time_manager.h"
#include "packages/vehicle/vehicle_controller.h"
#include "packages/vehicle/vehicle_scene_manager.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

ks::Ref<FailReason> FailReason::instance;

namespace {

std::string lower(std::string s) {
    // The unsigned char parameter matters: passing tolower a negative char, as non-ASCII bytes can
    // be, is undefined.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Checked in order, so "parked" wins over the "body" of a parked car.
constexpr std::pair<const char*, const char*> kObstacleWords[] = {
    {"cone", "a cone"},       {"barrier", "a barrier"},   {"parked", "a parked car"}, {"kerb", "a kerb"},
    {"wall", "a wall"},       {"tree", "a tree"},         {"lamp", "a lamp post"},    {"shop", "a building"},
    {"office", "a building"}, {"building", "a building"}, {"bollard", "a bollard"},   {"fence", "a fence"},
    {"gate", "a gate post"},  {"car", "a car"},
};

// The level number is checked against the list before use; no controller, a number out of range or
// an empty entry counts as no clock.
bool levelHasClock() {
    GameController* gc = GameController::instance.get();
    if (gc && gc->LevelNo >= 0 && gc->LevelNo < static_cast<int>(gc->Levels.size()))
        if (ks::SceneObject* level = gc->Levels[static_cast<std::size_t>(gc->LevelNo)].get())
            return level->getComponentInChildren<TimeManager>() || level->getComponentInChildren<Time1>();
    return false;
}

} // namespace

// Walks from the object hit up through its parents, and the nearest name with a known word wins. A
// "Body" under "Parked_Car" has no match itself, then its parent gives "a parked car", because
// "parked" stands before "car" in the table.
std::string FailReason::describeObstacle(const ks::SceneObject& hit) {
    for (const ks::SceneObject* o = &hit; o; o = o->parent()) {
        const std::string name = lower(o->name());
        for (const auto& [word, phrase] : kObstacleWords)
            if (name.find(word) != std::string::npos) return phrase;
    }
    return "an obstacle";
}

void FailReason::noteHit(const ks::SceneObject& hit) {
    if (FailReason* r = instance.get()) r->setCause("You hit " + describeObstacle(hit));
}

void FailReason::noteTimeUp(bool stopped) {
    if (FailReason* r = instance.get()) r->setCause("Time is up");
    if (!stopped) return; // the simple clock lets the run go on: the driving view stays
    // Runs even when no instance exists or an earlier cause stands; it needs just a player
    // vehicle.
    if (vehicle::VehicleController* car = vehicle::VehicleSceneManager::instance().playerVehicle())
        showResultCamera(car->sceneObject(), car->transform());
}

void FailReason::setCause(std::string text) {
    // Empty text doubles as the mark that nothing has been noted yet.
    if (!causeText_.empty()) return; // the first cause of the run stands
    causeText_ = std::move(text);
    refresh();
}

// Registers at creation rather than at start, so events in between are not lost. A later instance
// replaces this one.
void FailReason::onCreate() {
    instance = this;
}

void FailReason::onStart() {
    refresh();
}

void FailReason::refresh() {
    if (ks::Text* t = cause.get()) t->text = causeText_;
    if (ks::Text* t = hint.get()) t->text = levelHasClock() ? clockHint : noClockHint;
}

KS_COMPONENT(FailReason) {
    t.field("cause", &FailReason::cause);
    t.field("hint", &FailReason::hint);
    t.field("clockHint", &FailReason::clockHint);
    t.field("noClockHint", &FailReason::noClockHint);
    t.staticField("instance", &FailReason::instance);
}

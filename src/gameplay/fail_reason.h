#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

// Beside the level controller: fills the failed panel's labels with why the run failed ("You hit a cone",
// "Time is up") and gives a tip that fits the level (a clock tip only where the level has a clock). The
// contact and the countdowns report the cause; the first cause of a run is the one shown.
class FailReason : public ks::Component {
public:
    static ks::Ref<FailReason> instance; // the one of the running gameplay scene

    ks::Ref<ks::Text> cause;
    ks::Ref<ks::Text> hint;
    std::string clockHint = "Watch the clock, then take the bay slowly.";
    std::string noClockHint = "Take the bay slowly and give the cones room.";

    static void noteHit(const ks::SceneObject& hit);
    // `stopped`: the clock stopped the game (TimeManager), so a result camera may frame the car.
    static void noteTimeUp(bool stopped = false);

    // "a cone", "a parked car": what the player hit, from the names of the object and its parents.
    static std::string describeObstacle(const ks::SceneObject& hit);
    const std::string& causeText() const { return causeText_; }

    void onCreate() override;
    void onStart() override;

private:
    void setCause(std::string text);
    void refresh();
    std::string causeText_;
};

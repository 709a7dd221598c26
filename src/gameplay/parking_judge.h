#pragma once

#include <optional>
#include <string>

#include "gameplay/parking_stars.h"

#include "engine/core/component.h"
#include "engine/core/ref.h"

// Scores the parking of a level run (1..3 stars, see parking_stars.h) the moment the player vehicle
// enters the finish, and keeps the best score of each level and mode when the level completes. One per
// gameplay scene, beside the level controller; the thresholds come from the played level's StarLimits.
class ParkingJudge : public ks::Component {
public:
    static ks::Ref<ParkingJudge> instance; // the judge of the running gameplay scene, if it has one

    // The first entry of a run is judged; later ones (the car rolling back in) keep that score.
    void judgeEntry(ks::SceneObject& car, ks::SceneObject& finish);
    // At completion: the run's stars (1 when it completed without a judged entry) raise the best.
    void recordCompletion();

    bool judged() const { return judged_; }
    int stars() const { return judged_ ? stars_ : 1; }
    float entrySpeedKmh() const { return entrySpeed_; }
    float entryAngle() const { return angle_; }
    std::optional<float> timeLeft() const { return timeLeft_; }
    const StarThresholds& limits() const { return limits_; }
    // What would have earned the next star, or praise for three ("" before any judged entry).
    std::string advice() const;
    // The best before this run's completion was recorded, and whether this run raised it.
    int previousBest() const { return previousBest_; }
    bool newBest() const { return newBest_; }

    void onCreate() override;

private:
    ks::SceneObject* playedLevel() const;
    std::optional<float> clockLeft(ks::SceneObject* level) const;

    bool judged_ = false;
    int stars_ = 0;
    float entrySpeed_ = 0, angle_ = 0;
    std::optional<float> timeLeft_;
    StarThresholds limits_;
    int previousBest_ = 0;
    bool newBest_ = false;
};

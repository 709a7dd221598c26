#include "gameplay/parking_judge.h"

#include <cmath>

#include "gameplay/game_controller.h"
#include "gameplay/parking_stars.h"
#include "gameplay/star_limits.h"
#include "gameplay/time1.h"
#include "gameplay/time_manager.h"
#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component_type.h"
#include "progress/parking_record.h"
#include "progress/playerprefz.h"

ks::Ref<ParkingJudge> ParkingJudge::instance;

namespace {
// Forward along +z is 0 degrees and along +x is 90. The jump at 180 does no harm, because
// angleToAxis folds it: 179 and -179 differ by 358, which becomes 178 and then 2.
float headingOf(const ks::Transform& t) {
    ks::Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * ks::mathf::Rad2Deg;
}
} // namespace

void ParkingJudge::onCreate() {
    instance = this;
}

ks::SceneObject* ParkingJudge::playedLevel() const {
    GameController* gc = GameController::instance.get();
    if (!gc || gc->LevelNo < 0 || gc->LevelNo >= static_cast<int>(gc->Levels.size())) return nullptr;
    return gc->Levels[static_cast<std::size_t>(gc->LevelNo)].get();
}

// An empty result means no clock was found, and parkingStars then skips the time check.
std::optional<float> ParkingJudge::clockLeft(ks::SceneObject* level) const {
    // The clock of the played level, else any running one in the scene.
    if (level) {
        if (auto* tm = level->getComponentInChildren<TimeManager>()) return tm->secondsLeft();
        if (auto* t1 = level->getComponentInChildren<Time1>()) return t1->secondsLeft();
    }
    if (auto* tm = engine().findComponent<TimeManager>()) return tm->secondsLeft();
    if (auto* t1 = engine().findComponent<Time1>()) return t1->secondsLeft();
    return std::nullopt;
}

void ParkingJudge::judgeEntry(ks::SceneObject& car, ks::SceneObject& finish) {
    if (judged_) return;
    ks::SceneObject* level = playedLevel();
    // The bay's axis is the parking point's heading (where the marker stands), else the trigger's own.
    const ks::Transform* axis = &finish.transform();
    if (level && level->transform().childCount() > 0 && level->transform().child(0).childCount() > 0)
        axis = &level->transform().child(0).child(0);
    const ks::Rigidbody* body = car.getComponent<ks::Rigidbody>();
    // Metres per second to km/h: 2 m/s becomes 7.2, within the default limit of 8. A car without a
    // rigid body counts as standing still.
    entrySpeed_ = body ? body->velocity().magnitude() * 3.6f : 0;
    angle_ = angleToAxis(headingOf(car.transform()), headingOf(*axis));
    timeLeft_ = clockLeft(level);
    // Starts from the defaults, so a level without StarLimits is still judged.
    limits_ = StarThresholds{};
    if (level)
        if (auto* l = level->getComponent<StarLimits>()) limits_ = l->thresholds();
    stars_ = parkingStars(limits_, entrySpeed_, angle_, timeLeft_);
    judged_ = true;
    engine().log().info("Parking: " + std::to_string(stars_) + " stars (" +
                        std::to_string(static_cast<int>(std::lround(entrySpeed_))) + " km/h, " +
                        std::to_string(static_cast<int>(std::lround(angle_))) + " degrees" +
                        (timeLeft_ ? ", " + std::to_string(static_cast<int>(*timeLeft_)) + " s left" : "") +
                        ")");
}

std::string ParkingJudge::advice() const {
    if (!judged_) return "";
    if (stars_ >= 3) return "Perfect parking!";
    auto whole = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    // Names only the first miss, in the order speed, angle, time. The negated tests match
    // parkingStars, so a value that is not a number counts as a miss here too.
    if (!(entrySpeed_ <= limits_.maxEntrySpeed))
        return "Enter below " + whole(limits_.maxEntrySpeed) + " km/h (you did " + whole(entrySpeed_) + ")";
    if (!(angle_ <= limits_.maxAngle))
        return "Line up within " + whole(limits_.maxAngle) + "\u00b0 of the bay (you were " + whole(angle_) +
               "\u00b0 off)";
    // Fewer than three stars with speed and angle both within limits leaves only the clock as the
    // miss.
    return "Park with " + whole(limits_.minTimeLeft) + " s to spare";
}

void ParkingJudge::recordCompletion() {
    GameController* gc = GameController::instance.get();
    const int level = gc ? gc->LevelNo : Playerprefz::getCurrentLevel();
    const int mode = Playerprefz::getCurrentMode();
    // Read before raise, which may replace the stored best.
    previousBest_ = ParkingRecord::best(mode, level);
    newBest_ = ParkingRecord::raise(mode, level, stars());
}

KS_COMPONENT(ParkingJudge) {
    t.staticField("instance", &ParkingJudge::instance);
}

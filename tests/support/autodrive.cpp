// Records the drive that proves a level can be completed: follows the level's route (written by
// scripts/gen_levels.py into tests/data/drives/routes.json) with a pure-pursuit driver, in the same
// loop the headless runner runs, and writes what it did as a plain input script of axis steps. The
// script, not this program, is what the tests replay.
//
//   kerbside_autodrive ROUTES OUT_DIR [LEVEL ...]     (levels numbered from 1; default all)
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gameplay/game_controller.h"
#include "packages/vehicle/vehicle_controller.h"
#include "engine/app/input_script.h"
#include "engine/app/run_options.h"
#include "engine/app/runner.h"
#include "engine/app/script_player.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "progress/playerprefz.h"

namespace {

using nlohmann::json;

// Drives a simulated car along each requested level's legs and records the axis changes that got
// it to the finish. The program reads the routes, and for every level builds an engine, loads the
// gameplay scene and steps it at a fixed rate. Every few frames the driver picks a steering and a
// throttle value from the car's position and speed. Values are applied and recorded together
// before the frame runs, so a recorded frame number matches the moment of its effect. Only a
// completed level has its script written.
constexpr double kDt = 1.0 / 60.0;
constexpr float kWheelbase = 2.34f;
// The axes hold their values in between, so there are 20 decisions per simulated second.
constexpr int kControlEvery = 3; // frames between decisions
// This is 9000 frames, or 150 simulated seconds.
constexpr int kMaxFrames = 60 * 150;

// Points hold world x and z, and the driver takes neighbouring points to be 0.5 apart. A leg needs
// at least one point, because the driver subtracts 1 from their number.
struct Leg {
    bool reverse = false;
    float speed = 3;
    std::vector<ks::Vector2> points;
};

// Rounding to steps of 1/32 keeps tiny changes from adding script steps, and such values are exact
// in binary, so none is lost in the text. For example, 0.3 becomes 10/32 = 0.3125.
float quantize(float v) {
    return std::round(std::clamp(v, -1.0f, 1.0f) * 32.0f) / 32.0f;
}

// The right-positive angle from direction a to direction b (x right, y forward).
float angleTo(ks::Vector2 a, ks::Vector2 b) {
    // Cross product over dot product, in radians; the lengths cancel out. From (0, 1) to (1, 0)
    // this is atan2(1, 0), a quarter turn to the right.
    return std::atan2(a.y * b.x - a.x * b.y, a.x * b.x + a.y * b.y);
}

struct Result {
    bool completed = false;
    std::string why;
    json steps = json::array();
    int frames = 0;
};

// The level counts from 0 here. A failure returns early with the reason in why and completed left
// false.
Result drive(int level, const std::vector<Leg>& legs) {
    Result r;
    ks::RunOptions o;
    o.headless = true;
    std::string error;
    auto engine = ks::makeEngine(o, true, error);
    if (!engine) {
        r.why = error;
        return r;
    }
    engine->log().setStderr(false);
    json pref = {{"frame", 0}, {"set_pref", "LVL_Current"}, {"int", level}};
    r.steps.push_back(pref);
    ks::InputScript script;
    if (!ks::parseInputScript(json{{"steps", {pref}}}.dump(), "pref", script, error)) {
        r.why = error;
        return r;
    }
    ks::ScriptPlayer player(std::move(script));
    std::vector<std::string> errors;
    if (!engine->scenes().loadNow("Gameplay", errors)) {
        r.why = "the scene does not load";
        return r;
    }
    std::size_t legIndex = 0, nearest = 0;
    ks::Vector3 lastPos;
    float lastHeading = 0;
    float vertical = 0, horizontal = 0;
    // No axis value can be 99, so the first frame records both axes even when they are 0.
    float lastV = 99, lastH = 99; // what the axes were last set to
    int finishedAt = -1;
    for (int f = 1; f <= kMaxFrames; ++f) {
        if (!player.apply(*engine, static_cast<std::uint64_t>(f), error)) {
            r.why = error;
            return r;
        }
        GameController* gc = GameController::instance.get();
        ks::SceneObject* car = gc ? gc->CurrentCar.get() : nullptr;
        // The car may still be absent on frame 1, before any engine frame has run. Later, a
        // missing or inactive car means failure, even after the finish was entered.
        if (f > 1 && (!car || !car->activeInHierarchy())) {
            r.why = "failed at frame " + std::to_string(f) + " at " + std::to_string(lastPos.x) + ", " +
                    std::to_string(lastPos.z) + " heading " + std::to_string(lastHeading) + " on leg " +
                    std::to_string(legIndex);
            return r;
        }
        if (car) {
            lastPos = car->transform().position();
            const ks::Vector3 fw = car->transform().forward();
            lastHeading = std::atan2(fw.x, fw.z) * ks::mathf::Rad2Deg;
        }
        if (f > 1 && (f - 1) % kControlEvery == 0 && finishedAt < 0 && car) {
            const Leg& leg = legs[legIndex];
            const ks::Vector3 p3 = car->transform().position(), f3 = car->transform().forward();
            const ks::Vector2 pos{p3.x, p3.z}, heading{f3.x, f3.z};
            auto* vc = car->getComponent<vehicle::VehicleController>();
            const float v = vc ? vc->forwardSpeed() : 0;
            // Nearest route point, searched a little way on from the last one.
            float best = 1e9f;
            std::size_t from = nearest;
            // Looking only forward, and at most 24 points (12 units), stops the driver from
            // jumping to a later stretch that passes close by.
            for (std::size_t i = from; i < leg.points.size() && i < from + 24; ++i) {
                float d = (leg.points[i] - pos).magnitude();
                if (d < best) best = d, nearest = i;
            }
            const float remaining = 0.5f * static_cast<float>(leg.points.size() - 1 - nearest);
            const bool last = legIndex + 1 == legs.size();
            // Positive when the car moves the way the leg wants, whether forwards or in reverse.
            const float moving = leg.reverse ? -v : v;
            const float look = leg.reverse ? 3.2f : std::clamp(1.8f + 0.35f * std::fabs(v), 2.4f, 4.5f);
            // At speed 4 the look-ahead is 1.8 + 1.4 = 3.2, which truncates to 6 points; near the
            // end it stays on the last point.
            const std::size_t ahead =
                std::min(leg.points.size() - 1, nearest + static_cast<std::size_t>(look / 0.5f));
            ks::Vector2 motion = leg.reverse ? heading * -1.0f : heading;
            const ks::Vector2 toTarget = leg.points[ahead] - pos;
            const float alpha = angleTo(motion, toTarget);
            // The arc through the car and the target point has this curvature. The floor of 1 on
            // the distance keeps it from blowing up close to the target.
            const float curvature = 2 * std::sin(alpha) / std::max(toTarget.magnitude(), 1.0f);
            float steer = std::atan(curvature * kWheelbase) * ks::mathf::Rad2Deg;
            // When rolling backwards, the same wheel angle turns the car the other way.
            if (leg.reverse) steer = -steer;
            const float kmh = std::fabs(v) * 3.6f;
            const float lock = ks::mathf::lerp(36.0f, 9.0f, ks::mathf::clamp01(kmh / 110.0f));
            // The axis is a share of the lock, which shrinks with speed. At speed 4 the lock is
            // about 32.5 degrees, so a wanted 14.25 gives 0.439, rounded to 14/32.
            horizontal = quantize(steer / lock);
            // Speed: the leg's pace, easing off to stop at the end of a leg that is not the last.
            float target = leg.speed;
            // This is the speed from which a deceleration of 1.2 stops the car 0.6 short of the
            // end. With 2.0 remaining it is sqrt(2.4 * 1.4), about 1.83.
            if (!last) target = std::min(target, std::sqrt(2 * 1.2f * std::max(remaining - 0.6f, 0.0f)));
            const float err = target - moving;
            float push = 0;
            if (!last && remaining < 0.8f) {
                push = 0;
                if (std::fabs(v) < 0.05f) {
                    // The index cannot run past the last leg, as this branch excludes it. The
                    // variable leg still means the finished leg until the next decision.
                    ++legIndex;
                    nearest = 0;
                }
            } else if (err > -0.3f) {
                // At the wanted speed 0.18 remains to keep the car rolling; 1 too slow gives 0.63.
                push = std::clamp(0.18f + 0.45f * err, 0.0f, 1.0f);
            } else if (moving > 0.4f) {
                // Pushing against the motion needs a speed above 0.4, so braking does not go on
                // until the car moves the other way.
                push = -std::clamp(-0.4f * err, 0.0f, 1.0f);
            }
            vertical = quantize(leg.reverse ? -push : push);
            if (legIndex < legs.size() && legs[legIndex].reverse != leg.reverse && std::fabs(v) < 0.05f)
                vertical = 0;
        }
        if (GameController::FinishEntered && finishedAt < 0) {
            finishedAt = f;
            // This follows the steering block so that the release wins if both happen on the same
            // frame.
            vertical = horizontal = 0;
        }
        if (vertical != lastV) {
            engine->input().setAxisOverride("Vertical", vertical);
            r.steps.push_back({{"frame", f}, {"axis", "Vertical"}, {"value", vertical}});
            lastV = vertical;
        }
        if (horizontal != lastH) {
            engine->input().setAxisOverride("Horizontal", horizontal);
            r.steps.push_back({{"frame", f}, {"axis", "Horizontal"}, {"value", horizontal}});
            lastH = horizontal;
        }
        engine->frame(kDt);
        // The panels are judged only after 200 more frames, to let the end of the level play out.
        if (finishedAt > 0 && f > finishedAt + 200) {
            r.completed =
                gc && gc->CompletePanel->activeInHierarchy() && !gc->FailedPanel->activeInHierarchy();
            r.frames = f;
            if (!r.completed) r.why = "the finish did not complete the level";
            return r;
        }
    }
    r.why = "ran out of time";
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kerbside_autodrive ROUTES OUT_DIR [LEVEL ...]\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    json routes = json::parse(in, nullptr, false);
    if (routes.is_discarded()) {
        std::fprintf(stderr, "%s: not JSON\n", argv[1]);
        return 2;
    }
    std::vector<int> wanted;
    for (int i = 3; i < argc; ++i)
        wanted.push_back(std::atoi(argv[i]));
    int failures = 0;
    const json& levels = routes["levels"];
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const int number = static_cast<int>(k) + 1;
        // Levels count from 1 on the command line and in file names, but from 0 in the preference:
        // level 3 sets LVL_Current to 2 and writes level03.json.
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), number) == wanted.end()) continue;
        std::vector<Leg> legs;
        for (const json& l : levels[k]["legs"]) {
            Leg leg;
            leg.reverse = l["reverse"];
            leg.speed = l["speed"];
            for (const json& p : l["points"])
                leg.points.push_back({p[0].get<float>(), p[1].get<float>()});
            legs.push_back(std::move(leg));
        }
        // This flag is static, so a value left by the previous level would carry over into the
        // next drive.
        Playerprefz::GamePause = false;
        Result r = drive(static_cast<int>(k), legs);
        char name[64];
        std::snprintf(name, sizeof name, "%s/level%02d.json", argv[2], number);
        // A failed drive leaves a script already in the output directory as it was.
        if (r.completed) {
            std::ofstream out(name);
            out << "{\"steps\": [\n";
            for (std::size_t i = 0; i < r.steps.size(); ++i)
                out << "  " << r.steps[i].dump() << (i + 1 < r.steps.size() ? ",\n" : "\n");
            out << "]}\n";
        }
        std::printf("level %2d: %s (%d frames)\n", number, r.completed ? "completed" : r.why.c_str(),
                    r.frames);
        failures += r.completed ? 0 : 1;
    }
    return failures ? 1 : 0;
}

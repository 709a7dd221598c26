#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/input_script.h"
#include "engine/input/input_event.h"

namespace ks {

class Engine;

// Feeds an input script into an engine, frame by frame, and records what was fed (for --record).
class ScriptPlayer {
public:
    explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}
    // Applies the steps of `frame` (and any earlier ones not yet applied) before that frame runs.
    // False, with a one-line error, when a step cannot be carried out.
    bool apply(Engine& engine, std::uint64_t frame, std::string& error);
    // Records an input event from a window (windowed play with --record).
    void recordEvent(std::uint64_t frame, const InputEvent& e);
    nlohmann::json recording() const { return {{"steps", recorded_}}; }
    bool finished() const { return next_ >= script_.steps.size(); }

private:
    bool run(Engine& engine, const ScriptStep& step, std::string& error);
    void pointer(Engine& engine, InputEventType type, float x, float y);

    InputScript script_;
    std::size_t next_ = 0;
    struct Deferred {
        std::uint64_t frame;
        InputEvent event;
    };
    std::vector<Deferred> deferred_; // key ups of presses, pointer ups of clicks
    std::vector<nlohmann::json> recorded_;
    std::uint64_t frame_ = 0;
};

} // namespace ks

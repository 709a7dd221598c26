// Runner input scripts: any bytes through the parser. A refusal is one clear line naming the file; an
// accepted script holds only steps the player can carry out, in frame order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "engine/app/input_script.h"

namespace {
// Tests one accepted step by its kind. The first broken rule aborts the process through
// fuzz::require, so returning means the step passed.
void checkStep(const ks::ScriptStep& s) {
    using Kind = ks::ScriptStep::Kind;
    switch (s.kind) {
    case Kind::Key:
        fuzz::require(s.key != ks::Key::None, "input script: a key step with no key");
        // The key must survive the trip to its name and back, which fails if keyFromName gives
        // another key for that name.
        fuzz::require(ks::keyFromName(ks::keyName(s.key)) == s.key,
                      "input script: a key name that does not read back");
        break;
    case Kind::Axis:
        // Both ends of the range pass, and NaN fails, since each comparison with it is false.
        fuzz::require(!s.name.empty() && s.value >= -1.0f && s.value <= 1.0f,
                      "input script: a bad axis step");
        break;
    case Kind::Pointer:
        break;
    case Kind::SetPref: {
        // Exactly one typed value is allowed: int and float together count 2 and fail, as does a
        // pref holding none of the three.
        int kinds = (s.pref.contains("int") ? 1 : 0) + (s.pref.contains("float") ? 1 : 0) +
                    (s.pref.contains("string") ? 1 : 0);
        fuzz::require(!s.name.empty() && kinds == 1, "input script: a bad set_pref step");
        break;
    }
    default:
        fuzz::require(!s.name.empty(), "input script: a step with no target");
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ks::InputScript script;
    std::string error;
    if (!ks::parseInputScript(text, "fuzz.json", script, error)) {
        fuzz::requireClearLines({error}, {"fuzz.json"}, "input script");
        return 0;
    }
    fuzz::require(error.empty(), "input script: accepted, yet reported: " + error);
    // The comparison is strict, so steps may share a frame: 3, 3, 5 passes and 3, 5, 4 fails.
    fuzz::require(std::is_sorted(script.steps.begin(), script.steps.end(),
                                 [](const auto& a, const auto& b) { return a.frame < b.frame; }),
                  "input script: steps out of frame order");
    for (const auto& s : script.steps)
        checkStep(s);
    return 0;
}

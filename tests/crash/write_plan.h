#pragma once

// What a crash-test session writes to the preference store, as an input script for the game, and what
// the store may hold after the session was cut short: exactly what the first N writes leave, for some N.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/pref_store.h"

namespace kstest {

using PrefState = std::map<std::string, ks::PrefValue>;

// One step: a set_pref of a value no other step of any session writes, or a completed level (the level
// controller's GameComplete, which adds 100 to CASH_TOTAL).
struct PlannedWrite {
    std::string key;
    ks::PrefValue value;
    bool levelComplete = false;
};

inline const char* kCash = "CASH_TOTAL";

// `count` steps of session `session` (0..1000), over keys of each type (strings long enough to span pages);
// every `completeEvery`-th step completes a level (0: never).
std::vector<PlannedWrite> planSession(int session, int count, int completeEvery = 0);
// The runner's input script: `perFrame` steps a frame from frame 1.
nlohmann::json inputScript(const std::vector<PlannedWrite>& plan, int perFrame);

// A session in the showroom: `steps` script steps, `perFrame` a frame from frame 2, each one collected cash (a
// CASH_TOTAL set), the next vehicle shown, or a purchase of the vehicle on show at `prices`; `writes` is
// every write the game makes for them, in order (from the showroom's own start on), worked out from
// `before` as the game's code does it.
struct ShopSession {
    std::vector<PlannedWrite> writes;
    nlohmann::json script;
};
ShopSession planShopping(int session, int steps, int perFrame, const PrefState& before,
                         const std::vector<int>& prices);
// The state after the first `n` steps, from `before`.
PrefState applyPrefix(PrefState before, const std::vector<PlannedWrite>& plan, std::size_t n);
// The most steps whose effect `observed` shows (a step may write a value the key already held), or nullopt
// when it is no such state (a value never written, one lost, one torn, or writes out of order). Only the keys
// the plans write are compared.
std::optional<std::size_t> matchingPrefix(const PrefState& before, const std::vector<PlannedWrite>& plan,
                                          const PrefState& observed);
// The store's keys that the plans write (the game's other keys left out).
PrefState tracked(const std::vector<ks::PrefEntry>& entries);
std::string show(const PrefState& s);

// Opens a copy of the store file (and its write-ahead log) as the next session would, without touching
// the original; `warnings` gets the store's lines.
PrefState readStoreCopy(const std::filesystem::path& store, const std::filesystem::path& scratch,
                        std::vector<std::string>& warnings);

} // namespace kstest

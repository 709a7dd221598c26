#include "progress/parking_record.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace ParkingRecord {

std::string key(int mode, int level) {
    return kPrefix + std::to_string(mode) + "_" + std::to_string(level);
}

int best(int mode, int level) {
    return std::clamp(ks::Engine::current().prefs().getInt(key(mode, level), 0), 0, 3);
}

bool raise(int mode, int level, int stars) {
    stars = std::clamp(stars, 0, 3);
    // An equal score writes nothing, and so does a score of 0.
    if (stars <= best(mode, level)) return false;
    ks::Engine::current().prefs().setInt(key(mode, level), stars);
    return true;
}

} // namespace ParkingRecord

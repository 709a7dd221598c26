#pragma once

#include <string>

// The best parking score (stars, 0 when the level was never completed) of each level in each mode, in
// the preference store beside the progress keys. The key is "PARK_BestStars" + mode + "_" + level: the
// separator keeps mode 1 level 12 apart from mode 11 level 2, and the prefix is used by no other key.
namespace ParkingRecord {

constexpr const char* kPrefix = "PARK_BestStars";

std::string key(int mode, int level);
// 0..3; a stored value out of range (an edited store) reads as the nearest valid one.
int best(int mode, int level);
// Stores `stars` when it beats the best so far; the best is never lowered. True when it was raised.
bool raise(int mode, int level, int stars);

} // namespace ParkingRecord

#pragma once

#include <limits>

namespace ks {

// Sums of stored counters (cash, kits, levels) stop at the ends of int instead of wrapping: a total
// at its maximum that gains more stays at the maximum, never turns into a large debt.
inline int saturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

inline int saturatingSub(int a, int b) {
    int difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

} // namespace ks

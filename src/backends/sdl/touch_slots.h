#pragma once

#include <cstdint>
#include <map>

namespace ks {

// Hands out small touch ids (0, 1, 2, ...) for the platform's large finger ids, reusing the smallest
// free one, as games expect the first finger down to be touch 0.
class TouchSlots {
public:
    // The id of a finger that went down; an id already held by that finger is kept.
    int press(std::int64_t finger);
    // The id of a finger still down, or -1 for one never pressed.
    int find(std::int64_t finger) const;
    // Frees the finger's id and returns it, or -1 for one never pressed.
    int release(std::int64_t finger);

private:
    std::map<std::int64_t, int> held_;
};

} // namespace ks

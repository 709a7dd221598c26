#include "backends/sdl/touch_slots.h"

#include <set>

namespace ks {

int TouchSlots::press(std::int64_t finger) {
    if (int id = find(finger); id >= 0) return id;
    std::set<int> taken;
    for (const auto& [f, id] : held_)
        taken.insert(id);
    int id = 0;
    while (taken.count(id))
        ++id;
    held_[finger] = id;
    return id;
}

int TouchSlots::find(std::int64_t finger) const {
    auto it = held_.find(finger);
    return it == held_.end() ? -1 : it->second;
}

int TouchSlots::release(std::int64_t finger) {
    auto it = held_.find(finger);
    if (it == held_.end()) return -1;
    int id = it->second;
    held_.erase(it);
    return id;
}

} // namespace ks

#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"

namespace ks {

// Slot table behind weak handles: a handle is (slot, serial); it resolves while the slot still holds
// the object with that serial. Slots are reused, serials never.
class ObjectTable {
public:
    void add(Object& o);
    void remove(const Object& o);
    Object* get(std::uint32_t slot, std::uint64_t serial) const {
        if (slot >= entries_.size()) return nullptr;
        const Entry& e = entries_[slot];
        return e.serial == serial ? e.object : nullptr;
    }
    std::size_t liveCount() const { return entries_.size() - free_.size(); }

private:
    struct Entry {
        Object* object = nullptr;
        std::uint64_t serial = 0;
    };
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
};

} // namespace ks

#include "engine/core/object.h"

#include <atomic>

#include "engine/core/object_table.h"

namespace ks {

namespace {
std::atomic<std::uint64_t> nextSerial{1};
}

Object::Object() : serial_(nextSerial.fetch_add(1, std::memory_order_relaxed)) {}

void ObjectTable::add(Object& o) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back({});
    }
    entries_[slot] = {&o, o.serial_};
    o.slot_ = slot;
}

void ObjectTable::remove(const Object& o) {
    if (o.slot_ < entries_.size() && entries_[o.slot_].serial == o.serial_) {
        entries_[o.slot_] = {};
        free_.push_back(o.slot_);
    }
}

} // namespace ks

#include "engine/prefs/memory_pref_store.h"

#include <cstdint>
#include <cstring>

namespace ks {

std::int32_t MemoryPrefStore::getInt(std::string_view key, std::int32_t fallback) const {
    const PrefValue* value = find(key);
    const auto* v = value ? std::get_if<std::int32_t>(value) : nullptr;
    return v ? *v : fallback;
}

float MemoryPrefStore::getFloat(std::string_view key, float fallback) const {
    const PrefValue* value = find(key);
    const auto* v = value ? std::get_if<float>(value) : nullptr;
    return v ? *v : fallback;
}

std::string MemoryPrefStore::getString(std::string_view key, std::string_view fallback) const {
    const PrefValue* value = find(key);
    const auto* v = value ? std::get_if<std::string>(value) : nullptr;
    return v ? *v : std::string(fallback);
}

void MemoryPrefStore::deleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

std::vector<PrefEntry> MemoryPrefStore::entries() const {
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_)
        out.push_back({key, value});
    return out;
}

const PrefValue* MemoryPrefStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void MemoryPrefStore::set(std::string_view key, PrefValue value) {
    if (auto it = values_.find(key); it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
}

namespace {
// std::bit_cast, which the browser build's standard library lacks.
std::uint32_t floatBits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
} // namespace

bool MemoryPrefStore::holds(std::string_view key, const PrefValue& value) const {
    const PrefValue* current = find(key);
    if (!current || current->index() != value.index()) return false;
    if (const auto* f = std::get_if<float>(&value))
        // Bits, not ==: NaN must match itself and -0 must not match +0.
        return floatBits(*f) == floatBits(std::get<float>(*current));
    return *current == value;
}

} // namespace ks

#pragma once

#include "engine/prefs/pref_store.h"

#include <map>

namespace ks {

// Preferences held in memory only: the store for tests, and the mirror behind the file-backed store.
class MemoryPrefStore final : public PrefStore {
public:
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view fallback = {}) const override;

    void setInt(std::string_view key, std::int32_t v) override { set(key, v); }
    void setFloat(std::string_view key, float v) override { set(key, v); }
    void setString(std::string_view key, std::string_view v) override { set(key, std::string(v)); }

    bool hasKey(std::string_view key) const override { return find(key) != nullptr; }
    void deleteKey(std::string_view key) override;
    void deleteAll() override { values_.clear(); }
    std::vector<PrefEntry> entries() const override;

    // The value under key, or null when the key is absent.
    const PrefValue* find(std::string_view key) const;
    void set(std::string_view key, PrefValue value);
    // True when key already holds exactly this value: same type and, for floats, the same bits.
    bool holds(std::string_view key, const PrefValue& value) const;

private:
    std::map<std::string, PrefValue, std::less<>> values_;
};

} // namespace ks

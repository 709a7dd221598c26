#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ks {

using PrefValue = std::variant<std::int32_t, float, std::string>;

struct PrefEntry {
    std::string key;
    PrefValue value;
};

// Receives one clear line per problem (file and place named); the store goes on after it.
using PrefWarn = std::function<void(const std::string& line)>;

// Persistent key-value preferences. A key holds one type at a time: setX replaces whatever the key held,
// and a getter of another type than the stored one returns its fallback.
class PrefStore {
public:
    virtual ~PrefStore() = default;

    virtual std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    virtual float getFloat(std::string_view key, float fallback = 0.0f) const = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = {}) const = 0;

    virtual void setInt(std::string_view key, std::int32_t v) = 0;
    virtual void setFloat(std::string_view key, float v) = 0;
    virtual void setString(std::string_view key, std::string_view v) = 0;

    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;

    // Every entry, sorted by key (byte order), for the state dump.
    virtual std::vector<PrefEntry> entries() const = 0;
};

} // namespace ks

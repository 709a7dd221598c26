#pragma once

#include "engine/prefs/pref_store.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace ks::test {

// A fresh folder under the system temp folder, removed with everything in it (read-only parts included).
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kerbside-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

struct WarningLog {
    std::vector<std::string> lines;
    PrefWarn sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Floats compare by bits so NaN and the sign of zero survive the comparison.
inline bool sameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

inline std::string describe(const PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return "int " + std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value))
        return "float bits " + std::to_string(std::bit_cast<std::uint32_t>(*f));
    return "string \"" + std::get<std::string>(value) + "\"";
}

inline void set(PrefStore& store, const PrefEntry& entry) {
    if (const auto* i = std::get_if<std::int32_t>(&entry.value)) return store.setInt(entry.key, *i);
    if (const auto* f = std::get_if<float>(&entry.value)) return store.setFloat(entry.key, *f);
    store.setString(entry.key, std::get<std::string>(entry.value));
}

// Values at the edges of each type, under keys that are edges themselves.
inline std::vector<PrefEntry> edgeEntries() {
    using std::numeric_limits;
    return {
        {"", std::int32_t{42}},
        {"CASH_TOTAL", std::int32_t{0}},
        {"LVL_Unlocked-1", numeric_limits<std::int32_t>::min()},
        {"LVL_Unlocked0", numeric_limits<std::int32_t>::max()},
        {"f_neg_zero", -0.0f},
        {"f_denormal", numeric_limits<float>::denorm_min()},
        {"f_max", numeric_limits<float>::max()},
        {"f_third", 1.0f / 3.0f},
        {"f_inf", -numeric_limits<float>::infinity()},
        {"f_nan", numeric_limits<float>::quiet_NaN()},
        {"s_empty", std::string()},
        {"s_nul", std::string("a\0b", 3)},
        {"s_utf8", std::string("Zo\xC3\xAB \xF0\x9F\x9A\x97")},
        {"s_sql", std::string("'); DROP TABLE prefs; --")},
        {std::string("key\0nul", 7), std::string("x")},
        {"\xC3\xA9t\xC3\xA9", std::string(100000, 'z')},
    };
}

// The getter of the stored type gives the value; the other two give their fallbacks.
inline void expectHolds(const PrefStore& store, const PrefEntry& entry) {
    SCOPED_TRACE("key \"" + entry.key + "\", " + describe(entry.value));
    EXPECT_TRUE(store.hasKey(entry.key));
    const bool isInt = std::holds_alternative<std::int32_t>(entry.value);
    const bool isFloat = std::holds_alternative<float>(entry.value);
    const PrefValue asInt = store.getInt(entry.key, -7);
    const PrefValue asFloat = store.getFloat(entry.key, -7.5f);
    const PrefValue asString = store.getString(entry.key, "fallback");
    EXPECT_TRUE(sameValue(asInt, isInt ? entry.value : PrefValue(std::int32_t{-7}))) << describe(asInt);
    EXPECT_TRUE(sameValue(asFloat, isFloat ? entry.value : PrefValue(-7.5f))) << describe(asFloat);
    EXPECT_TRUE(sameValue(asString, !isInt && !isFloat ? entry.value : PrefValue(std::string("fallback"))))
        << describe(asString);
}

inline void expectEntries(const PrefStore& store, const std::vector<PrefEntry>& expected) {
    const auto actual = store.entries();
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].key, expected[i].key);
        EXPECT_TRUE(sameValue(actual[i].value, expected[i].value))
            << actual[i].key << ": " << describe(actual[i].value) << " vs " << describe(expected[i].value);
    }
}

} // namespace ks::test

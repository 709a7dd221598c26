// Preference files: any bytes as the store's file (and its write-ahead log), opened by the game's store,
// then read and written. Opening never fails: a damaged file is moved aside with a clear line, and what
// the store then writes is what the next session reads.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "backends/sqlite/sqlite_pref_store.h"
#include "prefs_layout.h"

namespace {

namespace fs = std::filesystem;

// Compares floats by their bytes, so a stored NaN equals itself and 0.0 differs from -0.0; a plain
// == would get both the other way round.
bool sameValue(const ks::PrefValue& a, const ks::PrefValue& b) {
    // Must come first: std::get<float>(b) below throws if b holds another type.
    if (a.index() != b.index()) return false;
    if (const float* x = std::get_if<float>(&a)) {
        const float y = std::get<float>(b);
        return std::memcmp(x, &y, sizeof y) == 0;
    }
    return a == b;
}

// Builds the text for a failed comparison from keys and variant indexes, so two lists that differ
// just in a value print the same.
std::string show(const std::vector<ks::PrefEntry>& entries) {
    std::string s;
    for (const auto& e : entries)
        s += e.key + "(" + std::to_string(e.value.index()) + ") ";
    return s;
}

void requireSameEntries(const std::vector<ks::PrefEntry>& got, const std::vector<ks::PrefEntry>& want,
                        const char* when) {
    // Compares by position, so order counts as well as content. Unequal sizes skip the loop, which
    // keeps want[i] in range.
    bool same = got.size() == want.size();
    for (std::size_t i = 0; same && i < got.size(); ++i)
        same = got[i].key == want[i].key && sameValue(got[i].value, want[i].value);
    fuzz::require(same, std::string("prefs: ") + when + ": has " + show(got) + "; expected " + show(want));
}

// Each entry reads back through the getter of its own type.
void requireReadable(const ks::PrefStore& store) {
    for (const auto& e : store.entries()) {
        fuzz::require(store.hasKey(e.key), "prefs: an entry that hasKey denies: " + e.key);
        // The fallback differs from the stored value in its lowest bit (a stored 5 gets 4), so a
        // getInt that wrongly falls back is caught.
        if (const auto* i = std::get_if<std::int32_t>(&e.value))
            fuzz::require(store.getInt(e.key, *i ^ 1) == *i, "prefs: getInt disagrees: " + e.key);
        else if (const auto* f = std::get_if<float>(&e.value))
            fuzz::require(sameValue(store.getFloat(e.key, 0.5f), *f), "prefs: getFloat disagrees: " + e.key);
        else
            fuzz::require(store.getString(e.key, "\x01") == std::get<std::string>(e.value),
                          "prefs: getString disagrees: " + e.key);
    }
}

// Works out what the store should hold after the target's writes: drops the deleted key and the
// three keys about to be written, then adds those three with their final values. Dropping first
// keeps each of them single when the input already had it. The values must stay in step with the
// writes in LLVMFuzzerTestOneInput.
std::vector<ks::PrefEntry> withWrites(std::vector<ks::PrefEntry> entries, const std::string& removed) {
    std::vector<ks::PrefEntry> out;
    for (auto& e : entries)
        if (e.key != removed && e.key != "CASH_TOTAL" && e.key != "fuzz.float" && e.key != "fuzz.str")
            out.push_back(std::move(e));
    out.push_back({"CASH_TOTAL", std::int32_t{12345}});
    out.push_back({"fuzz.float", 0.25f});
    out.push_back({"fuzz.str", std::string("caf\xc3\xa9\0x", 6)});
    // Sorted by key because requireSameEntries matches this list by position against
    // store.entries().
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = fuzz::scratch() / "prefs";
    std::error_code ec;
    // Clears what the previous input left, including files moved aside, which the search for
    // .corrupt- below would otherwise find.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path path = dir / "prefs.sqlite";
    const fuzz::PrefFiles files = fuzz::splitPrefInput(data, size);
    // An empty input leaves no database file at all, while a one-byte input creates a zero-length
    // one.
    if (size > 0) fuzz::writeFile(path, files.db);
    if (files.hasWal) fuzz::writeFile(fs::path(path.string() + "-wal"), files.wal);

    std::vector<std::string> warnings;
    auto warn = [&](const std::string& line) { warnings.push_back(line); };
    // Inline writes: each input runs the same way every time, with no thread to wait for.
    auto store = ks::SqlitePrefStore::open(path, warn, {.background = false});
    fuzz::require(store != nullptr, "prefs: open gave no store");
    if (!warnings.empty()) fuzz::requireClearLines(warnings, {path.string()}, "prefs");
    bool movedAside = false;
    for (const auto& e : fs::directory_iterator(dir))
        movedAside = movedAside || e.path().filename().string().find(".corrupt-") != std::string::npos;
    fuzz::require(!movedAside || !warnings.empty(), "prefs: a file was moved aside without a word");
    std::string said;
    for (const auto& w : warnings)
        said += " | " + w;
    fuzz::require(store->persistent(), "prefs: a writable folder gave a store that cannot save" + said);
    requireReadable(*store);

    const std::vector<ks::PrefEntry> before = store->entries();
    const std::string removed = before.empty() ? std::string() : before[before.size() / 2].key;
    // The deletion comes before the writes, so if the middle entry is CASH_TOTAL the writes bring
    // it back, as withWrites expects.
    if (!removed.empty()) store->deleteKey(removed);
    // Writing a string first makes the next call change the type under an existing key; a single
    // int entry must remain.
    store->setString("CASH_TOTAL", "not yet");
    store->setInt("CASH_TOTAL", 12345);
    store->setFloat("fuzz.float", 0.25f);
    store->setString("fuzz.str", std::string("caf\xc3\xa9\0x", 6));
    const auto expected = withWrites(before, removed);
    requireSameEntries(store->entries(), expected, "after the writes");
    requireReadable(*store);
    fuzz::require(!store->hasUnsavedChanges(), "prefs: writes to a writable file did not reach it");
    // Closes the first session before the same path is opened again, so the second store has to
    // get its entries from the files.
    store.reset();

    std::vector<std::string> later;
    auto again = ks::SqlitePrefStore::open(path, [&](const std::string& line) { later.push_back(line); },
                                           {.background = false});
    if (!later.empty()) fuzz::requireClearLines(later, {path.string()}, "prefs (second session)");
    requireSameEntries(again->entries(), expected, "in the next session");
    return 0;
}

#include "crash/write_plan.h"

#include <fstream>
#include <variant>

#include "backends/sqlite/sqlite_pref_store.h"

namespace kstest {

namespace {
// Three types of six keys make 18 slots. The stride of 7 in planSession reaches all of them
// because 7 and 18 share no factor; seven keys a type, 21 slots, would leave it only three.
constexpr int kKeysPerType = 6;
const std::string kPrefix = "crash.";

// The showroom's keys: one flag a vehicle (owned when 1) and the vehicle the player drives.
const std::string kOwned = "STR_GUN";
const std::string kCurrent = "STR_CRNTGUN";

// rfind from position 0 is a prefix test. STR_CRNTGUN does not begin with STR_GUN, so it needs its
// own comparison. A key newly added to a plan must be accepted here too, or tracked drops it and
// the states stop matching.
bool isTracked(const std::string& key) {
    return key == kCash || key.rfind(kPrefix, 0) == 0 || key == kCurrent || key.rfind(kOwned, 0) == 0;
}

std::int32_t intIn(const PrefState& s, const std::string& key) {
    auto it = s.find(key);
    return it != s.end() && std::holds_alternative<std::int32_t>(it->second)
               ? std::get<std::int32_t>(it->second)
               : 0;
}
} // namespace

std::vector<PlannedWrite> planSession(int session, int count, int completeEvery) {
    std::vector<PlannedWrite> plan;
    for (int i = 0; i < count; ++i) {
        // With completeEvery 5, steps 4, 9 and 14 complete a level. The 0 is a filler: applyPrefix
        // adds 100 to the running total instead.
        if (completeEvery > 0 && i % completeEvery == completeEvery - 1) {
            plan.push_back({kCash, std::int32_t{0}, true});
            continue;
        }
        // Session 0, step 1 gives slot 7, key crash.float1; step 2 gives slot 14, key
        // crash.string2.
        const int slot = (i * 7 + session) % (3 * kKeysPerType);
        const std::string n = std::to_string(slot % kKeysPerType);
        // Every value names its session and step, so one that was never written cannot pass.
        if (slot < kKeysPerType) {
            // Session 1000 gives 1,000,000,000 + i, which still fits 32 bits. Sessions stay
            // distinct while a plan has at most a million steps.
            plan.push_back({kPrefix + "int" + n, std::int32_t{session * 1000000 + i}});
        } else if (slot < 2 * kKeysPerType) {
            plan.push_back(
                {kPrefix + "float" + n, static_cast<float>(session * 10000 + i)}); // exact in a float
        } else {
            std::string s = std::to_string(session) + ":" + std::to_string(i) + ":";
            const int length = (i * 131 + session * 17) % 4800; // up to past a page
            for (int j = 0; j < length; ++j)
                s += static_cast<char>('a' + (session + i + j) % 26);
            plan.push_back({kPrefix + "string" + n, s});
        }
    }
    return plan;
}

nlohmann::json inputScript(const std::vector<PlannedWrite>& plan, int perFrame) {
    nlohmann::json steps = nlohmann::json::array();
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlannedWrite& w = plan[i];
        // Integer division groups the steps: with perFrame 4, steps 0 to 3 get frame 1 and step 4
        // gets frame 2. perFrame must be above zero.
        nlohmann::json step = {{"frame", i / static_cast<std::size_t>(perFrame) + 1}};
        if (w.levelComplete)
            step["call"] = "GameController.GameComplete";
        else {
            step["set_pref"] = w.key;
            if (const auto* v = std::get_if<std::int32_t>(&w.value))
                step["int"] = *v;
            else if (const auto* f = std::get_if<float>(&w.value))
                step["float"] = *f;
            else
                step["string"] = std::get<std::string>(w.value);
        }
        steps.push_back(std::move(step));
    }
    return {{"steps", std::move(steps)}};
}

ShopSession planShopping(int session, int steps, int perFrame, const PrefState& before,
                         const std::vector<int>& prices) {
    ShopSession out;
    PrefState s = before;
    auto write = [&](const std::string& key, std::int32_t value) {
        out.writes.push_back({key, value});
        s[key] = value;
    };
    auto owned = [&](int vehicle) { return intIn(s, kOwned + std::to_string(vehicle)) == 1; };
    // The showroom starts with vehicle 0 owned and current, and shows the current one.
    write(kOwned + "0", 1);
    write(kCurrent, 0);
    int shown = 0;
    const int count = static_cast<int>(prices.size());
    nlohmann::json script = nlohmann::json::array();
    for (int i = 0; i < steps; ++i) {
        // From frame 2: the showroom starts in frame 1, after that frame's steps.
        nlohmann::json step = {{"frame", i / perFrame + 2}};
        // 5 leaves 1 modulo 4, so the kinds repeat as cash, next, next, purchase, and session sets
        // where the cycle starts.
        switch ((i * 5 + session) % 4) {
        case 0: { // cash collected: mostly enough for a purchase, now and then not
            const std::int32_t cash = 1000 + (session * 7919 + i * 104729) % 2000;
            step["set_pref"] = kCash;
            step["int"] = cash;
            write(kCash, cash);
            break;
        }
        case 1:
        case 2: // the next vehicle; one already owned becomes the current one
            step["call"] = "vehicleselectin.NextCar";
            shown = shown + 1 >= count ? 0 : shown + 1;
            if (owned(shown)) write(kCurrent, shown);
            break;
        default: { // a purchase of the vehicle on show, when the cash covers it
            step["call"] = "vehicleselectin.oncarpurchased";
            const std::int32_t cash = intIn(s, kCash);
            const int price = prices[static_cast<std::size_t>(shown)];
            // The three writes keep this order: a cut after the first leaves the vehicle owned and
            // the cash unspent, which is a valid prefix. When cash falls short nothing is written,
            // yet the step stays in the script, so writes and steps do not pair up one to one.
            if (cash >= price) {
                write(kOwned + std::to_string(shown), 1);
                write(kCurrent, shown);
                write(kCash, cash - price);
            }
            break;
        }
        }
        script.push_back(std::move(step));
    }
    out.script = {{"steps", std::move(script)}};
    return out;
}

PrefState applyPrefix(PrefState s, const std::vector<PlannedWrite>& plan, std::size_t n) {
    for (std::size_t i = 0; i < n && i < plan.size(); ++i) {
        if (plan[i].levelComplete) {
            s[kCash] = intIn(s, kCash) + 100;
        } else {
            s[plan[i].key] = plan[i].value;
        }
    }
    return s;
}

// Nothing is filtered here, so both maps must already be limited to tracked keys; one extra key
// makes them unequal.
std::optional<std::size_t> matchingPrefix(const PrefState& before, const std::vector<PlannedWrite>& plan,
                                          const PrefState& observed) {
    PrefState s = before;
    // The level controller may write CASH_TOTAL = 0 when it is missing; an absent total reads as 0.
    auto same = [&](const PrefState& a) {
        PrefState x = a, y = observed;
        if (!x.count(kCash) && y.count(kCash) && y[kCash] == ks::PrefValue(std::int32_t{0}))
            x[kCash] = std::int32_t{0};
        return x == y;
    };
    std::optional<std::size_t> found;
    if (same(s)) found = 0;
    // The search goes on after a match because the longest prefix wins: if the total is 500 and
    // the first step sets 500, both 0 and 1 match and 1 is returned.
    for (std::size_t n = 1; n <= plan.size(); ++n) {
        s = applyPrefix(std::move(s), {plan[n - 1]}, 1);
        if (same(s)) found = n;
    }
    return found;
}

PrefState tracked(const std::vector<ks::PrefEntry>& entries) {
    PrefState s;
    for (const auto& e : entries)
        if (isTracked(e.key)) s[e.key] = e.value;
    return s;
}

std::string show(const PrefState& s) {
    std::string out;
    for (const auto& [k, v] : s) {
        out += k + "=";
        if (const auto* i = std::get_if<std::int32_t>(&v))
            out += std::to_string(*i);
        else if (const auto* f = std::get_if<float>(&v))
            out += std::to_string(*f);
        else
            out += "\"" + std::get<std::string>(v).substr(0, 12) + "...\"(" +
                   std::to_string(std::get<std::string>(v).size()) + ")";
        out += " ";
    }
    return out;
}

PrefState readStoreCopy(const std::filesystem::path& store, const std::filesystem::path& scratch,
                        std::vector<std::string>& warnings) {
    namespace fs = std::filesystem;
    // The folder is emptied because copy_file refuses an existing target and a stale log must not
    // sit beside the new copy. The store itself must not be inside scratch.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const fs::path copy = scratch / store.filename();
    // SQLite looks for the log under the database's name plus -wal, so the copies keep that
    // pairing; committed writes may still be in the log alone.
    for (const std::string suffix : {"", "-wal"}) {
        const fs::path from = store.string() + suffix;
        if (fs::exists(from)) fs::copy_file(from, copy.string() + suffix);
    }
    auto s = ks::SqlitePrefStore::open(copy, [&](const std::string& line) { warnings.push_back(line); });
    return tracked(s->entries());
}

} // namespace kstest

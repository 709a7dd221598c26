// The game killed (SIGKILL) at random moments while it writes its preference store (values of every
// type, completed levels, cash and purchases in the showroom), then started again on the same file,
// over and over: each time the store opens with no complaint and holds exactly what the first N writes
// of the killed session left, for some N (nothing torn, or out of order, or lost but the last writes);
// a session that ends normally leaves every write in the store.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "crash/child_process.h"
#include "crash/crash_fixture.h"
#include "crash/write_plan.h"

namespace kstest {
namespace {

using Clock = std::chrono::steady_clock;

struct KillRun {
    std::string scene;
    std::filesystem::path assets; // empty: the crash folder's one quiet scene
    int kills = 100;
    int lanes = 4; // stores killed over in parallel, each with its own game
    int writes = 400;
    int perFrame = 4;
    int completeEvery = 0;   // a level completed every N steps (needs the gameplay scene)
    std::vector<int> prices; // not empty: the sessions shop in the showroom at these prices instead
};

// What one session does: the writes it makes, in order, and the script that makes them.
struct Session {
    std::vector<PlannedWrite> writes;
    nlohmann::json script;
    std::size_t frames = 0;
};

Session plan(const KillRun& run, int session, const PrefState& before) {
    const std::size_t perFrame = static_cast<std::size_t>(run.perFrame);
    if (!run.prices.empty()) {
        ShopSession shop = planShopping(session, run.writes, run.perFrame, before, run.prices);
        const std::size_t steps = static_cast<std::size_t>(run.writes);
        return {std::move(shop.writes), std::move(shop.script), steps / perFrame + 3};
    }
    auto writes = planSession(session, run.writes, run.completeEvery);
    auto script = inputScript(writes, run.perFrame);
    const std::size_t frames = writes.size() / perFrame + 2;
    return {std::move(writes), std::move(script), frames};
}

struct SessionEnd {
    ChildProcess::Ended ended;
    std::string output;
    double seconds = 0;
    double writing = 0; // from the first change of the store's log to the last (sessions not killed)
};

// A file's size and time, to see the game's first write to the store's write-ahead log.
struct FileMark {
    bool exists = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    bool operator==(const FileMark&) const = default;
};

FileMark mark(const std::filesystem::path& p) {
    std::error_code ec;
    FileMark m;
    m.exists = std::filesystem::exists(p, ec);
    if (m.exists) {
        m.size = std::filesystem::file_size(p, ec);
        m.time = std::filesystem::last_write_time(p, ec);
    }
    return m;
}

// When to kill: `delay` seconds after the start, or after the game's first write to the store.
struct KillAt {
    double delay = 0;
    bool afterFirstWrite = false;
};

SessionEnd runSession(const std::vector<std::string>& args, std::optional<KillAt> kill,
                      const std::filesystem::path& log = {}) {
    const auto start = Clock::now();
    const FileMark before = kill && kill->afterFirstWrite ? mark(log) : FileMark{};
    ChildProcess child({args});
    EXPECT_TRUE(child.started());
    SessionEnd end;
    if (kill) {
        if (kill->afterFirstWrite) {
            // Opening the store changes its log once; the change after that is the first write.
            const auto limit = start + std::chrono::seconds(30);
            FileMark last = before;
            for (int changes = 0; changes < 2 && Clock::now() < limit && !child.ended();) {
                if (FileMark now = mark(log); !(now == last)) {
                    ++changes;
                    last = now;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kill->delay));
        child.kill();
    } else if (!log.empty()) {
        // Watch the log change, to know how long the writes take: from the change after the one
        // opening the store makes, to the last before closing the store removes the log.
        FileMark last = mark(log);
        std::vector<Clock::time_point> changes;
        while (!child.ended()) {
            if (FileMark now = mark(log); !(now == last)) {
                if (now.exists) changes.push_back(Clock::now());
                last = now;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (changes.size() > 2)
            end.writing = std::chrono::duration<double>(changes.back() - changes[1]).count();
    }
    end.ended = child.wait();
    end.output = child.output();
    end.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return end;
}

// How many levels the game's output says it completed.
std::size_t completedLevels(const std::string& output) {
    std::size_t logged = 0;
    for (std::size_t at = output.find("Unlocked Level :"); at != std::string::npos;
         at = output.find("Unlocked Level :", at + 1))
        ++logged;
    return logged;
}

struct LaneResult {
    int midWrites = 0; // kills that landed amid the writes (some, but not all, of them stored)
    int kills = 0;
};

// One store: a whole session, then at least `kills` sessions each killed.
LaneResult killLane(const KillRun& run, int lane, int kills) {
    CrashFolder folder;
    const auto assets = run.assets.empty() ? folder.assets() : run.assets;
    const std::string name = run.scene + " lane " + std::to_string(lane);
    auto check = [&](const PrefState& before, const std::vector<PlannedWrite>& plan, const SessionEnd& end,
                     const std::string& what) -> std::optional<std::pair<PrefState, std::size_t>> {
        EXPECT_TRUE(end.ended.killed || end.ended.exitCode == 0)
            << what << ": the game " << describe(end.ended) << ":\n"
            << end.output;
        std::vector<std::string> warnings;
        PrefState now = readStoreCopy(folder.store(), folder.scratch(), warnings);
        for (const auto& w : warnings)
            ADD_FAILURE() << what << ": the store, opened after it: " << w;
        auto n = matchingPrefix(before, plan, now);
        if (!n) {
            ADD_FAILURE() << what << ": the store holds a state no prefix of the writes gives\n  before: "
                          << show(before) << "\n  after:  " << show(now);
            return std::nullopt;
        }
        // A session that ends normally closes its store, which waits for every write to reach the file.
        // A killed one may lose the writes its store had not committed yet (the store's writer works off
        // the frame, so a level the game logged as completed may be among them), always the last ones: the
        // store's own kill test shows that what it acknowledged survives.
        if (!end.ended.killed) {
            EXPECT_EQ(*n, plan.size()) << what << ": the game ended, yet writes are missing";
        }
        return std::make_pair(std::move(now), *n);
    };

    // How long the game takes to start (script read, store opened, scene loaded: a session of no
    // frames), and how long the writes of a whole session take.
    Session session = plan(run, lane * 100, {});
    const auto start = runSession(folder.session(session.script, 0, assets, run.scene), std::nullopt);
    EXPECT_EQ(start.ended.exitCode, 0) << name << ":\n" << start.output;
    const std::filesystem::path log = folder.store().string() + "-wal";
    const auto whole =
        runSession(folder.session(session.script, session.frames, assets, run.scene), std::nullopt, log);
    auto first = check({}, session.writes, whole, name + ", the first session");
    if (!first || start.ended.exitCode != 0) return {};
    if (run.completeEvery > 0) {
        EXPECT_GT(completedLevels(whole.output), 0u) << name << ": the game logged no completed level";
    }
    PrefState state = first->first;

    std::mt19937 rng(20240601 + lane);
    std::uniform_real_distribution<double> duringStart(0.0, start.seconds);
    // The writes' span measured once can be far off when the machine is busy: kills that came after
    // the last write narrow the window, and sessions go on (up to three times as many) until a
    // quarter of the planned kills have landed amid the writes.
    double window = std::max(0.005, whole.writing * 1.1);
    const int wanted = (kills + 3) / 4;
    int midWrites = 0;
    int landed = 0;
    for (int k = 1; k <= kills || (midWrites < wanted && k <= 3 * kills); ++k) {
        session = plan(run, lane * 100 + k, state);
        // Most kills land among the writes; some while the game starts and opens the store.
        const KillAt at = k % 8 == 0 ? KillAt{duringStart(rng), false}
                                     : KillAt{std::uniform_real_distribution<double>(0.0, window)(rng), true};
        const auto end =
            runSession(folder.session(session.script, session.frames, assets, run.scene), at, log);
        auto after = check(state, session.writes, end,
                           name + ", session " + std::to_string(k) + " (killed " + std::to_string(at.delay) +
                               " s after " + (at.afterFirstWrite ? "its first write)" : "it started)"));
        if (!after) break;
        const std::size_t all = session.writes.size();
        if (after->second > 0 && after->second < all) ++midWrites;
        if (at.afterFirstWrite && after->second == all) window = std::max(0.002, window * 0.8);
        state = std::move(after->first);
        ++landed;
    }
    return {midWrites, landed};
}

void killAndRestart(const KillRun& run) {
    std::atomic<int> midWrites{0};
    std::atomic<int> kills{0};
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < run.lanes; ++lane)
        lanes.emplace_back([&, lane] {
            const auto r =
                killLane(run, lane, run.kills / run.lanes + (lane < run.kills % run.lanes ? 1 : 0));
            midWrites += r.midWrites;
            kills += r.kills;
        });
    for (auto& t : lanes)
        t.join();
    std::printf("%d kills in %s, %d of them amid the writes\n", kills.load(), run.scene.c_str(),
                midWrites.load());
    EXPECT_GE(kills.load(), run.kills);
    EXPECT_GE(midWrites.load(), run.kills / 4) << "too few kills landed while the game was writing";
}

TEST(KillRestart, PreferenceWritesSurviveAHundredKills) {
    KillRun run;
    run.scene = "Quiet";
    killAndRestart(run);
}

TEST(KillRestart, CompletedLevelsAndSetValuesSurviveKillsInTheGameplayScene) {
    const std::filesystem::path assets = KS_SOURCE_ASSETS;
    if (!std::filesystem::exists(assets / "scenes" / "Gameplay.json"))
        GTEST_SKIP() << "no gameplay scene yet";
    KillRun run;
    run.scene = "Gameplay";
    run.assets = assets;
    run.kills = 100;
    run.lanes = 4;
    run.writes = 200;
    run.perFrame = 2;
    run.completeEvery = 5;
    killAndRestart(run);
}

// The showroom's prices, as the shipped menu scene sets them.
std::vector<int> showroomPrices(const std::filesystem::path& scene) {
    std::ifstream in(scene);
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    std::vector<int> prices;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        if (!o.is_object()) return;
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "vehicleselectin" && c.contains("fields"))
                prices = c["fields"].value("prices", std::vector<int>{});
        for (const auto& child : o.value("children", nlohmann::json::array()))
            walk(child);
    };
    if (doc.is_object())
        for (const auto& o : doc.value("objects", nlohmann::json::array()))
            walk(o);
    return prices;
}

TEST(KillRestart, CashAndPurchasesSurviveKillsInTheShowroom) {
    const std::filesystem::path assets = KS_SOURCE_ASSETS;
    KillRun run;
    run.scene = "MainMenu";
    run.assets = assets;
    run.prices = showroomPrices(assets / "scenes" / "MainMenu.json");
    ASSERT_EQ(run.prices.size(), 5u) << "the menu scene's showroom has no prices";
    run.kills = 100;
    run.lanes = 4;
    run.writes = 240;
    run.perFrame = 2;
    killAndRestart(run);
}

} // namespace
} // namespace kstest

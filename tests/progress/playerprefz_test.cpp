// The progress store: defaults, composed keys, the unlock rules and their log lines, all read and
// written straight through the running engine's preference store.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/type_registry.h"
#include "progress/playerprefz.h"
#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

// Gives each test its own engine with an empty preference store. Playerprefz has only static
// functions here and finds the store through the running engine, so the engine has to exist before
// any of them is called. The member order matters: the engine is made from assets, and prefs
// refers into the engine.
class PlayerprefzTest : public ::testing::Test {
protected:
    kstest::TempAssets assets;
    std::unique_ptr<ks::Engine> engine = kstest::makeEngine(assets);
    ks::PrefStore& prefs = engine->prefs();

    // Gives the newest line's text, or an empty string while nothing has been logged.
    std::string lastLog() const {
        const auto& lines = engine->log().lines();
        return lines.empty() ? "" : lines.back().text;
    }
    std::size_t logCount() const { return engine->log().lines().size(); }
};

// The defaults come from the getters and are not saved by reading them, which is why the store is
// still empty at the end. Those other than zero are the reward of 100, 2 health kits, 5 grenades,
// a sensitivity of 3 and automatic shooting switched on.
TEST_F(PlayerprefzTest, AFreshInstallReadsTheDefaultsAndWritesNothing) {
    EXPECT_EQ(Playerprefz::getCurrentLevel(), 0);
    EXPECT_EQ(Playerprefz::getCurrentMode(), 0);
    EXPECT_EQ(Playerprefz::getUnlockedLevel(0), 0);
    EXPECT_EQ(Playerprefz::getUnlockedMode(0), 0);
    EXPECT_EQ(Playerprefz::GetWatchUnlockMode(0), 0);
    EXPECT_EQ(Playerprefz::getTotalCash(), 0);
    // Without an argument this reads the reward; with one it stores it.
    EXPECT_EQ(Playerprefz::CurrentLevelReward(), 100);
    EXPECT_EQ(Playerprefz::getCurrentGun(), 0);
    EXPECT_EQ(Playerprefz::getGunPurchased(0), 0);
    EXPECT_EQ(Playerprefz::getSkinPurchased(0, 0), 0);
    EXPECT_EQ(Playerprefz::getCurrentSkin(0), 0);
    EXPECT_EQ(Playerprefz::getGunUpdate(0, 0), 0);
    EXPECT_EQ(Playerprefz::GetHealthkit(), 2);
    EXPECT_EQ(Playerprefz::GetGrenade(), 5);
    EXPECT_FLOAT_EQ(Playerprefz::GetSensitivity(), 3.0f);
    EXPECT_TRUE(Playerprefz::GetGetAutoShoot());
    EXPECT_TRUE(prefs.entries().empty());
}

// Each write lands under its composed key with the value given; nothing else is written.
struct Write {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    std::function<void()> op;
    // The complete list of entries expected afterwards, not just some of them.
    std::vector<std::pair<std::string, int>> stored;
};

class PlayerprefzKeys : public PlayerprefzTest, public ::testing::WithParamInterface<Write> {};

// The numbers are joined as plain decimal text, so skin 1 of vehicle 12 and skin 11 of vehicle 2
// both end in 112. Changing the key format would cut existing saves off from their values.
TEST_P(PlayerprefzKeys, ComposeThePrefixAndTheNumbersWithNoSeparator) {
    GetParam().op();
    const auto entries = prefs.entries();
    // Comparing the sizes first is what proves that no further key was written.
    ASSERT_EQ(entries.size(), GetParam().stored.size());
    for (const auto& [key, value] : GetParam().stored) {
        ASSERT_TRUE(prefs.hasKey(key)) << key;
        // The fallback of -999 is no expected value, so an entry that is not stored as an integer
        // fails as well.
        EXPECT_EQ(prefs.getInt(key, -999), value) << key;
    }
}

// Counters start from their defaults when nothing is stored: 2 health kits less one is 1, and 5
// grenades plus two is 7. Argument order matters: setGunUpdate takes the value first and then the
// two numbers of the key, and the skin setters take the skin before the vehicle.
INSTANTIATE_TEST_SUITE_P(
    Writes, PlayerprefzKeys,
    ::testing::Values(
        Write{"CurrentLevel", [] { Playerprefz::setCurrentLevel(7); }, {{"LVL_Current", 7}}},
        Write{"CurrentMode", [] { Playerprefz::setCurrentMode(2); }, {{"MODE_Current", 2}}},
        Write{"GunPurchasedAlsoChoosesIt",
              [] { Playerprefz::setGunPurchased(3); },
              {{"STR_GUN3", 1}, {"STR_CRNTGUN", 3}}},
        Write{"NegativeNumber",
              [] { Playerprefz::setGunPurchased(-2); },
              {{"STR_GUN-2", 1}, {"STR_CRNTGUN", -2}}},
        Write{"SkinOneOfVehicleTwelve",
              [] { Playerprefz::setSkinPurchased(1, 12); },
              {{"STR_Skin112", 1}, {"STR_CurrentSkin12", 1}}},
        Write{"SkinElevenOfVehicleTwoSharesTheKey",
              [] { Playerprefz::setSkinPurchased(11, 2); },
              {{"STR_Skin112", 1}, {"STR_CurrentSkin2", 11}}},
        Write{"CurrentSkin", [] { Playerprefz::SetCurrentSkin(4, 0); }, {{"STR_CurrentSkin0", 4}}},
        Write{"GunUpdate", [] { Playerprefz::setGunUpdate(3, 2, 1); }, {{"STR_GunUpdateNo21", 3}}},
        Write{"WatchUnlockMode", [] { Playerprefz::SetWatchUnlockMode(10); }, {{"STR_WatchUnlockMode10", 1}}},
        Write{"LevelReward", [] { Playerprefz::CurrentLevelReward(250); }, {{"CASH_LEVELREWARD", 250}}},
        Write{"AutoShootOff", [] { Playerprefz::SetAutoShoot(0); }, {{"STR_AutoSHoot", 0}}},
        Write{"HealthkitFromTheDefault", [] { Playerprefz::RemovedinHealthkit(); }, {{"STR_Healthkit", 1}}},
        Write{"HealthkitAdded", [] { Playerprefz::AddinHealthkit(3); }, {{"STR_Healthkit", 5}}},
        Write{"GrenadeFromTheDefault", [] { Playerprefz::setRemovedinGrenade(); }, {{"STR_Grenade", 4}}},
        Write{"GrenadeAdded", [] { Playerprefz::AddinGrenade(2); }, {{"STR_Grenade", 7}}},
        Write{"CashBelowZero",
              [] {
                  // Removing cash has no floor at zero: 0 + 100 - 250 leaves -150 in the store.
                  Playerprefz::AddinTotalCash(100);
                  Playerprefz::RemoveinTotalCash(250);
              },
              {{"CASH_TOTAL", -150}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerprefzTest, ReadsGoToTheStoreEachTime) {
    prefs.setInt("LVL_Unlocked3", 4);
    // The key ends in the two arguments in the order given, so 1 and 2 read the entry ending in
    // 12.
    prefs.setInt("STR_GunUpdateNo12", 6);
    prefs.setInt("CASH_TOTAL", 40);
    EXPECT_EQ(Playerprefz::getUnlockedLevel(3), 4);
    EXPECT_EQ(Playerprefz::getGunUpdate(1, 2), 6);
    EXPECT_EQ(Playerprefz::getTotalCash(), 40);
    prefs.setInt("CASH_TOTAL", 70); // written behind the class's back
    EXPECT_EQ(Playerprefz::getTotalCash(), 70);
    // Adding starts from the 70 now stored, not from the 40 read earlier.
    Playerprefz::AddinTotalCash(5);
    EXPECT_EQ(prefs.getInt("CASH_TOTAL"), 75);
}

TEST_F(PlayerprefzTest, SensitivityIsStoredAsAFloatThreeTimesTheValueAndReadBackUndivided) {
    Playerprefz::SetSensitivty(1.0f);
    EXPECT_FLOAT_EQ(prefs.getFloat("STR_Sensitivity", -1), 3.0f);
    // Asking for an integer where a float is stored gives the fallback.
    EXPECT_EQ(prefs.getInt("STR_Sensitivity", -1), -1); // not an integer
    EXPECT_FLOAT_EQ(Playerprefz::GetSensitivity(), 3.0f);
    // The getter returns the stored 0.5 * 3 = 1.5. Handing that result back to the setter would
    // multiply it by three again.
    Playerprefz::SetSensitivty(0.5f);
    EXPECT_FLOAT_EQ(Playerprefz::GetSensitivity(), 1.5f);
}

// Only exactly 1 counts as on, so a 2 reads as off just like a 0. With nothing stored the answer
// is on.
TEST_F(PlayerprefzTest, AutoShootIsOnOnlyForAStoredOne) {
    Playerprefz::SetAutoShoot(0);
    EXPECT_FALSE(Playerprefz::GetGetAutoShoot());
    Playerprefz::SetAutoShoot(2);
    EXPECT_FALSE(Playerprefz::GetGetAutoShoot());
    Playerprefz::SetAutoShoot(1);
    EXPECT_TRUE(Playerprefz::GetGetAutoShoot());
}

// The stored number is the highest level index unlocked in the mode. Finishing the current level
// moves it to current + 1 when the current level is at or past it: with 0 stored and level 0
// current it becomes 1. The second call finds 1 stored against level 0 and only logs.
TEST_F(PlayerprefzTest, CompletingALevelUnlocksTheNextOnceAndLogsEitherWay) {
    Playerprefz::setUnlockNextLevel();
    EXPECT_EQ(prefs.getInt("LVL_Unlocked0", -1), 1);
    EXPECT_EQ(lastLog(), "Unlocked Level :1");
    EXPECT_EQ(engine->log().lines().back().level, ks::LogLevel::Info);

    Playerprefz::setUnlockNextLevel();
    EXPECT_EQ(prefs.getInt("LVL_Unlocked0", -1), 1);
    EXPECT_EQ(lastLog(), "Already Unlocked:1 Current LVL:0");
    EXPECT_EQ(prefs.entries().size(), 1u);

    // Jumps straight past the stored index.
    Playerprefz::setCurrentLevel(4);
    // Level 4 is past the stored 1, so 5 is stored at once and the levels between count as
    // unlocked too.
    Playerprefz::setUnlockNextLevel();
    EXPECT_EQ(prefs.getInt("LVL_Unlocked0", -1), 5);
    EXPECT_EQ(lastLog(), "Unlocked Level :5");
}

// The key ends in the mode number, so finishing level 3 in mode 1 writes 4 to LVL_Unlocked1 and
// leaves mode 0 at 2.
TEST_F(PlayerprefzTest, ProgressInAnotherModeHasItsOwnKey) {
    prefs.setInt("LVL_Unlocked0", 2);
    Playerprefz::setCurrentMode(1);
    Playerprefz::setCurrentLevel(3);
    Playerprefz::setUnlockNextLevel();
    EXPECT_EQ(prefs.getInt("LVL_Unlocked1", -1), 4);
    EXPECT_EQ(prefs.getInt("LVL_Unlocked0", -1), 2);
    // In mode 0 level 3 is past the stored 2, and level 1 is not.
    Playerprefz::setCurrentMode(0);
    Playerprefz::setCurrentLevel(1);
    Playerprefz::setUnlockNextLevel();
    EXPECT_EQ(lastLog(), "Already Unlocked:2 Current LVL:1");
    EXPECT_EQ(prefs.getInt("LVL_Unlocked0", -1), 2);
}

// Here the number at the end of the log line is the stored flag, not the mode: mode 2 logs 1.
TEST_F(PlayerprefzTest, UnlockingAModeStoresOneAndLogsWhatWasReadBack) {
    Playerprefz::setUnlockNextMode(2);
    EXPECT_EQ(prefs.getInt("MODE_Unlocked2", -1), 1);
    EXPECT_EQ(lastLog(), "Unlocked Mode :1");
    Playerprefz::setUnlockNextMode(2);
    EXPECT_EQ(lastLog(), "Already Unlocked Mode :1");
    // Any value other than 1 counts as locked and is overwritten.
    prefs.setInt("MODE_Unlocked3", 7);
    Playerprefz::setUnlockNextMode(3);
    EXPECT_EQ(prefs.getInt("MODE_Unlocked3", -1), 1);
    EXPECT_EQ(lastLog(), "Unlocked Mode :1");
}

TEST_F(PlayerprefzTest, AGunUpdateLogsItsKeyAndLevel) {
    // Counted beforehand because starting the engine may have logged lines already.
    const std::size_t before = logCount();
    Playerprefz::setGunUpdate(3, 2, 1);
    ASSERT_EQ(logCount(), before + 1);
    // The line holds the full key, then NO, then the stored value.
    EXPECT_EQ(lastLog(), "STR_GunUpdateNo21:NO:3");
    EXPECT_EQ(engine->log().lines().back().level, ks::LogLevel::Info);
}

struct UnlockedCount {
    std::optional<int> stored; // LVL_Unlocked0, absent when empty
    // May be zero or negative, and the count is then 0.
    int totalLevels;
    int expected;
};

// Combines the engine fixture with the parameters, so each row starts from an empty store.
class PlayerprefzTotalUnlocked : public PlayerprefzTest,
                                 public ::testing::WithParamInterface<UnlockedCount> {};

TEST_P(PlayerprefzTotalUnlocked, CountsThePlayableLevelsUpToTheTotal) {
    const UnlockedCount c = GetParam();
    // With no value given the key stays absent, so the getter's default of 0 is what gets counted.
    if (c.stored) prefs.setInt("LVL_Unlocked0", *c.stored);
    EXPECT_EQ(Playerprefz::getTotalUnlockedLevel(0, c.totalLevels), c.expected);
}

// The stored value is an index counted from 0, so the count is one more, held between 0 and the
// total: 3 gives 4, 9 gives 10, and 12 would give 13 but stops at 10. Nothing stored still leaves
// the first level playable, while -1 gives none.
INSTANTIATE_TEST_SUITE_P(Counts, PlayerprefzTotalUnlocked,
                         ::testing::Values(UnlockedCount{std::nullopt, 10, 1}, UnlockedCount{3, 10, 4},
                                           UnlockedCount{12, 10, 10}, UnlockedCount{9, 10, 10},
                                           UnlockedCount{3, 0, 0}, UnlockedCount{3, -4, 0},
                                           UnlockedCount{-1, 10, 0}));

// The static functions follow the engine that is current. Making a second one switches them to its
// empty store, and destroying it at the end of the block brings the first one back with its 100
// untouched.
TEST_F(PlayerprefzTest, EachEngineSeesItsOwnStore) {
    Playerprefz::AddinTotalCash(100);
    {
        kstest::TempAssets other;
        // Declared after its assets so that it is destroyed before them.
        auto second = kstest::makeEngine(other);
        EXPECT_EQ(Playerprefz::getTotalCash(), 0);
        Playerprefz::AddinTotalCash(30);
        EXPECT_EQ(second->prefs().getInt("CASH_TOTAL"), 30);
    }
    EXPECT_EQ(Playerprefz::getTotalCash(), 100);
}

TEST_F(PlayerprefzTest, TheFlagsAreInTheDumpAndTheTypeCannotBeAddedToAScene) {
    // Looks a static field up by its registered name and gives its value as JSON. An unknown name
    // gives null, which is not equal to false, so a flag that is no longer registered fails the
    // test.
    const auto shown = [](const std::string& name) -> nlohmann::json {
        for (const ks::StaticFieldInfo* s : ks::TypeRegistry::global().statics())
            if (s->name == name) return s->write();
        return nullptr;
    };
    for (const char* name : {"Playerprefz.NextLevel", "Playerprefz.GamePause", "Playerprefz.CheckHideAllUI",
                             "Playerprefz.OpenGrenadePanel"})
        EXPECT_EQ(shown(name), false) << name;
    Playerprefz::GamePause = true;
    EXPECT_EQ(shown("Playerprefz.GamePause"), true);
    // The flag is a static and not an entry in the store, so it is put back for the tests that run
    // later in this process.
    Playerprefz::GamePause = false;

    // The scene is well formed apart from its component type, so the error has to come from
    // refusing that type.
    assets.scene("Bad", R"([{"name": "Store", "components": [{"type": "Playerprefz"}]}])");
    EXPECT_NE(kstest::load(*engine, "Bad").find("cannot be created"), std::string::npos);
}

// Stored counters at the ends of int stay there: a total that gains more never turns into a debt.
TEST_F(PlayerprefzTest, CountersSaturateAtTheEndsOfInt) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    prefs.setInt(Playerprefz::CASH_TOTAL, kMax);
    Playerprefz::AddinTotalCash(100); // what completing a level and a cash pickup add
    EXPECT_EQ(Playerprefz::getTotalCash(), kMax);
    // Removing a negative amount adds, so this path needs the upper limit as well.
    Playerprefz::RemoveinTotalCash(-5);
    EXPECT_EQ(Playerprefz::getTotalCash(), kMax);
    Playerprefz::RemoveinTotalCash(100);
    EXPECT_EQ(Playerprefz::getTotalCash(), kMax - 100);
    // Ten above the lowest int, taking away 100 would pass the end by 90, so the total stops at
    // the end.
    prefs.setInt(Playerprefz::CASH_TOTAL, kMin + 10);
    Playerprefz::RemoveinTotalCash(100);
    EXPECT_EQ(Playerprefz::getTotalCash(), kMin);

    prefs.setInt(Playerprefz::STR_Healthkit, kMax);
    Playerprefz::AddinHealthkit(3);
    EXPECT_EQ(Playerprefz::GetHealthkit(), kMax);
    prefs.setInt(Playerprefz::STR_Grenade, kMin);
    // Takes away a single grenade, which is already one too many at the lowest int.
    Playerprefz::setRemovedinGrenade();
    EXPECT_EQ(Playerprefz::GetGrenade(), kMin);

    // The level after the last one an int can name is that one again.
    prefs.setInt(Playerprefz::LVL_Current, kMax);
    // Current + 1 can't be represented here, so the highest int itself is stored as the unlocked
    // level.
    Playerprefz::setUnlockNextLevel();
    EXPECT_EQ(Playerprefz::getUnlockedLevel(0), kMax);
}

// Checks the same limit through the whole program: a separate process plays the script without a
// window, and the cash is then read from the dump it writes.
TEST(PlayerprefzRun, CompletingALevelWithCashAtItsMaximumKeepsTheMaximum) {
    kstest::TempAssets tmp;
    // The cash is set to the highest int at frame 1, two frames before the level is completed, so
    // the reward is added to a full total. The ten frames of the run leave room for both steps.
    tmp.write("script.json", R"({"steps": [
        {"frame": 1, "set_pref": "CASH_TOTAL", "int": 2147483647},
        {"frame": 3, "call": "GameController.GameComplete"}]})");
    const auto dir = tmp.dir();
    const int rc = kstest::runKerbside("--headless --scene Gameplay --frames 10 --input " +
                                           (dir / "script.json").string() + " --dump " +
                                           (dir / "dump.json").string() + " --assets " + KS_SOURCE_ASSETS,
                                       dir / "err");
    // Stops before the dump is parsed if the run failed, and shows what the program wrote to its
    // error file.
    ASSERT_EQ(rc, 0) << kstest::readAll(dir / "err");
    const auto dump = nlohmann::json::parse(kstest::readAll(dir / "dump.json"));
    EXPECT_EQ(dump["prefs"]["CASH_TOTAL"]["int"], 2147483647);
}

} // namespace

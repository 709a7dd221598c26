// Judged parking: the star score of an entry into the bay, the judge that takes it from the car and
// the level, the complete panel's stars, and the best score per level and mode, kept across runs of
// the game and only ever raised.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "gameplay/gameplay_fixture.h"
#include "gameplay/parking_judge.h"
#include "gameplay/parking_stars.h"
#include "gameplay/player_controller.h"
#include "gameplay/star_limits.h"
#include "gameplay/star_reveal.h"
#include "backends/sqlite/sqlite_pref_store.h"
#include "engine/core/subsystem_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "progress/parking_record.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ParkingStars, ScoreTable) {
    struct Row {
        float kmh, angle;
        std::optional<float> timeLeft;
        int stars;
    };
    const StarThresholds limits; // 8 km/h, 10 degrees, 15 s
    const Row rows[] = {
        {3, 2, std::nullopt, 3},  // slow and straight, no clock
        {8, 10, std::nullopt, 3}, // exactly on both limits still passes
        {8.1f, 0, std::nullopt, 2},
        {0, 10.5f, std::nullopt, 2},
        {40, 30, std::nullopt, 1},
        {-6, 0, std::nullopt, 3}, // reversing in: the speed counts either way
        {-9, 0, std::nullopt, 2},
        {5, 5, 30.0f, 3},
        {5, 5, 15.0f, 3},
        {5, 5, 14.9f, 2},
        {5, 5, 0.0f, 2},            // the clock already ran out (Time1 lets the run go on)
        {20, 5, 2.0f, 1},           // two misses
        {60, 45, 0.0f, 1},          // three misses still give the one star of a completed level
        {kNaN, 0, std::nullopt, 2}, // a reading that is not a number is a miss, never a pass
        {0, kNaN, kNaN, 1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(parkingStars(limits, r.kmh, r.angle, r.timeLeft), r.stars)
            << r.kmh << " km/h, " << r.angle << " deg, " << (r.timeLeft ? *r.timeLeft : -1) << " s";

    const StarThresholds strict{3, 4, 40};
    EXPECT_EQ(parkingStars(strict, 5, 2, std::nullopt), 2);
    EXPECT_EQ(parkingStars(strict, 2, 5, 41.0f), 2);
    EXPECT_EQ(parkingStars(strict, 2, 3, 30.0f), 2);
}

TEST(ParkingStars, AngleToTheBayAxisTreatsTheAxisAsALine) {
    struct Row {
        float heading, axis, angle;
    };
    const Row rows[] = {{0, 0, 0},     {7, 0, 7},    {-7, 0, 7},   {90, 0, 90}, {180, 0, 0},  {170, 0, 10},
                        {-170, 0, 10}, {350, 0, 10}, {225, 0, 45}, {95, 90, 5}, {-85, 90, 5}, {720, 0, 0}};
    for (const Row& r : rows)
        EXPECT_NEAR(angleToAxis(r.heading, r.axis), r.angle, 1e-3) << r.heading << " vs " << r.axis;
    EXPECT_EQ(angleToAxis(kNaN, 0), 90); // unknown heading: judged as far off as it gets
}

// Every shipped level gives its own thresholds, and a clock's one asks for less time than the clock
// starts with, so each star can be earned.
TEST(ParkingStars, EveryShippedLevelCarriesThresholdsItsClockCanMeet) {
    // The levels are the part Gameplay.json includes under its Levels object.
    std::ifstream in(std::string(KS_SOURCE_ASSETS) + "/scenes/parts/GameplayLevels.json");
    const nlohmann::json part = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(part.is_discarded());
    int levels = 0;
    for (const auto& level : part["objects"]) {
        ++levels;
        const std::string name = level["name"];
        const nlohmann::json* limits = nullptr;
        ASSERT_TRUE(level.contains("components")) << name;
        for (const auto& c : level["components"])
            if (c["type"] == "StarLimits") limits = &c["fields"];
        ASSERT_TRUE(limits) << name;
        EXPECT_GT(limits->value("maxEntrySpeed", 0.0), 0) << name;
        EXPECT_GT(limits->value("maxAngle", 0.0), 0) << name;
        for (const auto& child : level["children"]) {
            if (child["name"] != "Countdown") continue;
            double start = -1;
            for (const auto& c : child["components"]) {
                if (c["type"] == "Time1") start = c["fields"]["startTime"];
                if (c["type"] == "TimeManager")
                    start = c["fields"]["minuteCount"].get<double>() * 60 +
                            c["fields"]["secondCount"].get<double>();
            }
            ASSERT_TRUE(limits->contains("minTimeLeft")) << name;
            EXPECT_GT((*limits)["minTimeLeft"].get<double>(), 0) << name;
            EXPECT_LT((*limits)["minTimeLeft"].get<double>(), start / 2) << name;
        }
    }
    EXPECT_GE(levels, 30);
}

TEST(ParkingRecordKeys, AreOfTheirOwnAndKeepModeAndLevelApart) {
    EXPECT_EQ(ParkingRecord::key(0, 12), "PARK_BestStars0_12");
    EXPECT_NE(ParkingRecord::key(1, 12), ParkingRecord::key(11, 2));
    for (const char* progressPrefix : {"STR_", "LVL_", "MODE_", "CASH_"})
        EXPECT_NE(ParkingRecord::key(3, 4).rfind(progressPrefix, 0), 0u) << progressPrefix;
}

// The fixture's level 0 stands at the origin; its parking point faces along +x (heading 90).
class ParkingJudgeTest : public kstest::GameplayFixture {
protected:
    static std::string judgeObjects(const std::string& more = "") {
        return R"({"name": "Judge", "components": [{"type": "ParkingJudge"}]},
                  {"name": "Finish", "tag": "finish", "position": [0, -50, 0], "components": [
                      {"type": "BoxCollider", "fields": {"isTrigger": true}}]},)" +
               more;
    }
    void run(const std::string& more = "") {
        start(kstest::GameplayScene().extra(judgeObjects(more)).cutScene(1));
    }

    // The car enters the finish heading `heading` at `kmh` along its nose, and the cut-scene runs out.
    void enterAndComplete(float kmh, float heading) {
        ks::SceneObject& car = obj("Cars/Compact");
        car.transform().setRotation(ks::Quaternion::euler(0, heading, 0));
        car.getComponent<ks::Rigidbody>()->setVelocity(car.transform().forward() * (kmh / 3.6f));
        car.getComponent<playerController>()->onTriggerEnter(*obj("Finish").getComponent<ks::Collider>());
        seconds(1.1);
        ASSERT_TRUE(active("Canvas/Complete"));
    }
    ParkingJudge& judge() { return *ParkingJudge::instance; }
    int best(int mode = 0, int level = 0) { return prefs().getInt(ParkingRecord::key(mode, level), -1); }
};

TEST_F(ParkingJudgeTest, JudgesTheEntryFromTheCarsSpeedAndHeadingAgainstTheParkingPoint) {
    run();
    enterAndComplete(5, 93);
    EXPECT_TRUE(judge().judged());
    EXPECT_NEAR(judge().entrySpeedKmh(), 5, 0.05);
    EXPECT_NEAR(judge().entryAngle(), 3, 0.05);
    EXPECT_FALSE(judge().timeLeft());
    EXPECT_EQ(judge().stars(), 3);
    EXPECT_EQ(best(), 3);
    EXPECT_EQ(judge().advice(), "Perfect parking!");
}

TEST_F(ParkingJudgeTest, NosingAcrossTheBayAtSpeedLosesBothStars) {
    run();
    enterAndComplete(30, 0); // 90 degrees off the bay's axis
    EXPECT_EQ(judge().stars(), 1);
    EXPECT_EQ(best(), 1);
    EXPECT_EQ(judge().advice(), "Enter below 8 km/h (you did 30)");
}

TEST_F(ParkingJudgeTest, TheLevelsOwnThresholdsAndClockAreUsed) {
    // Thresholds on the played level root, and a Time1 clock with 20 s left.
    run(R"({"name": "Clock", "components": [{"type": "Text"}, {"type": "Time1", "fields": {
              "startTime": 20, "countdownText": "Clock"}}]},)");
    obj("Levels/L0").addComponent<StarLimits>();
    StarLimits& limits = *obj("Levels/L0").getComponent<StarLimits>();
    limits.maxEntrySpeed = 4;
    limits.maxAngle = 2;
    limits.minTimeLeft = 25;
    enterAndComplete(5, 91);
    ASSERT_TRUE(judge().timeLeft());
    EXPECT_NEAR(*judge().timeLeft(), 20, 0.1);
    EXPECT_EQ(judge().stars(), 1); // too fast for 4 km/h and too late for 25 s; straight within 2 degrees
    EXPECT_EQ(judge().advice(), "Enter below 4 km/h (you did 5)");
}

TEST_F(ParkingJudgeTest, OnlyTheFirstEntryOfARunIsJudged) {
    run();
    enterAndComplete(5, 90);
    enterAndComplete(40, 0);
    EXPECT_EQ(judge().stars(), 3);
    EXPECT_EQ(best(), 3);
}

TEST_F(ParkingJudgeTest, TheCompletePanelLightsTheEarnedStarsOneByOne) {
    run(R"({"name": "Row", "components": [{"type": "StarReveal", "fields": {
              "stars": ["Row/S0", "Row/S1", "Row/S2"], "caption": "Row/Caption", "firstDelay": 0.3,
              "interval": 0.5}}],
            "children": [{"name": "S0", "components": [{"type": "Image"}]},
                         {"name": "S1", "components": [{"type": "Image"}]},
                         {"name": "S2", "components": [{"type": "Image"}]},
                         {"name": "Caption", "components": [{"type": "Text"}]}]},)");
    enterAndComplete(20, 90); // two stars
    StarReveal& row = *obj("Row").getComponent<StarReveal>();
    row.onEnable(); // as the complete panel shows it
    auto sprite = [&](int i) { return obj("Row/S" + std::to_string(i)).getComponent<ks::UiImage>()->sprite; };
    EXPECT_EQ(row.earned(), 2);
    EXPECT_EQ(row.shown(), 0);
    seconds(0.35);
    EXPECT_EQ(row.shown(), 1);
    EXPECT_EQ(sprite(0), "star");
    EXPECT_EQ(sprite(1), "star_empty");
    seconds(0.5);
    EXPECT_EQ(row.shown(), 2);
    EXPECT_EQ(sprite(1), "star");
    seconds(2);
    EXPECT_EQ(row.shown(), 2);
    EXPECT_EQ(sprite(2), "star_empty");
    EXPECT_EQ(obj("Row/Caption").getComponent<ks::Text>()->text, "Enter below 8 km/h (you did 20)");
}

// Runs of the game one after another on one preference file.
class ParkingRecordAcrossRuns : public ::testing::Test {
protected:
    int runAndPark(float kmh, int mode = 0) {
        kstest::TempAssets assets;
        kstest::linkSounds(assets);
        assets.scene("MainMenu", R"([{"name": "Menu"}])");
        assets.scene("Gameplay", kstest::gameplaySceneJson(kstest::GameplayScene()
                                                               .extra(R"({"name": "Judge", "components": [
                        {"type": "ParkingJudge"}]},
                    {"name": "Finish", "tag": "finish", "position": [0, -50, 0], "components": [
                        {"type": "BoxCollider", "fields": {"isTrigger": true}}]},)")
                                                               .cutScene(0.5f)));
        ks::EngineConfig cfg;
        cfg.assets = assets.dir();
        cfg.logToStderr = false;
        cfg.prefs = ks::SqlitePrefStore::open(file_, [](const std::string&) {});
        ks::Engine engine(std::move(cfg));
        ks::installSubsystems(engine);
        Playerprefz::GamePause = false;
        vehicle::VehicleSceneManager::instance().deregisterPlayerVehicle();
        engine.prefs().setInt("MODE_Current", mode);
        EXPECT_EQ(kstest::load(engine, "Gameplay"), "");
        kstest::frames(engine, 1);
        ks::SceneObject& car = *engine.findByPath("Cars/Compact");
        car.transform().setRotation(ks::Quaternion::euler(0, 90, 0));
        car.getComponent<ks::Rigidbody>()->setVelocity(car.transform().forward() * (kmh / 3.6f));
        car.getComponent<playerController>()->onTriggerEnter(
            *engine.findByPath("Finish")->getComponent<ks::Collider>());
        kstest::frames(engine, 40);
        EXPECT_TRUE(engine.findByPath("Canvas/Complete")->activeInHierarchy());
        return engine.prefs().getInt(ParkingRecord::key(mode, 0), -1);
    }
    kstest::TempAssets dir_;
    std::filesystem::path file_ = dir_.dir() / "prefs.sqlite";
};

TEST_F(ParkingRecordAcrossRuns, TheBestIsKeptAndOnlyEverRaised) {
    EXPECT_EQ(runAndPark(30), 2); // first completion: two stars
    EXPECT_EQ(runAndPark(60), 2); // a worse run keeps the best
    EXPECT_EQ(runAndPark(4), 3);  // a better one raises it
    EXPECT_EQ(runAndPark(80), 3);
    EXPECT_EQ(runAndPark(80, 1), 2); // each mode has its own best
    auto store = ks::SqlitePrefStore::open(file_, [](const std::string&) {});
    EXPECT_EQ(store->getInt("PARK_BestStars0_0", -1), 3);
    EXPECT_EQ(store->getInt("PARK_BestStars1_0", -1), 2);
}

} // namespace

// The course of a level: the countdown and its label, waves sent on time, the win once every wave is
// cleared, the loss when the lives run out, and the round labels.
#include <string>
#include <vector>

#include "towerdefence/enemy.h"
#include "towerdefence/lives_ui.h"
#include "towerdefence/money_ui.h"
#include "towerdefence/rounds_survived.h"
#include "towerdefence/td_fixture.h"

namespace {

constexpr double kStep = 1.0 / 64; // exact in binary: 2 s of countdown is exactly 128 frames

// Fixture for a small level driven frame by frame. With the default two-second countdown, the
// first wave starts in frame 129, so most tests call level(), then step(129), and count further
// frames from there. Counters such as PlayerStats::Rounds and WaveSpawner::EnemiesAlive are static
// and are read or set directly.
class WavesTest : public kstest::TdFixture {
protected:
    // Builds the level around a JSON array of waves. spawnerFields is pasted in after the last
    // spawner field, so a non-empty value has to begin with a comma, as in the timeBetweenWaves
    // test.
    void level(const std::string& waves, const std::string& spawnerFields = "") {
        // The death effect has no tag, so countTagged("Enemy") does not count it after a kill.
        templ("Death", R"({"name": "Death"})");
        templ("E", R"({"name": "E", "tag": "Enemy", "components": [
            {"type": "Enemy", "fields": {"deathEffect": {"template": "Death"}, "healthBar": "Bar"}},
            {"type": "EnemyMovement"}], "children": [{"name": "Bar", "components": [{"type": "Image"}]}]})");
        // The waypoint lies 1000 units away to keep enemies on the path while a test runs; one
        // that arrived early would upset the enemy counts. Both end screens start inactive, so a
        // shown screen means the game switched it on.
        start(R"([{"name": "Stats", "components": [{"type": "PlayerStats"}]},
          {"name": "GM", "components": [{"type": "GameManager",
             "fields": {"gameOverUI": "Over", "completeLevelUI": "Complete"}}]},
          {"name": "Over", "active": false}, {"name": "Complete", "active": false},
          {"name": "Path", "components": [{"type": "Waypoints"}],
           "children": [{"name": "Far", "position": [0, 0, 1000]}]},
          {"name": "Spawn", "position": [0, 0, 0]},
          {"name": "Countdown", "components": [{"type": "Text"}]},
          {"name": "Spawner", "components": [{"type": "WaveSpawner", "fields": {"waves": )" +
              waves + R"(, "spawnPoint": "Spawn", "waveCountdownText": "Countdown", "gameManager": "GM")" +
              spawnerFields + "}}]}]");
    }
    // Hides the base class's step, so a test that needs another frame length must call
    // TdFixture::step by its qualified name.
    void step(int n = 1) { TdFixture::step(n, kStep); }
    std::string label() const { return component<ks::Text>("Countdown").text; }
    WaveSpawner& spawner() const { return component<WaveSpawner>("Spawner"); }
    // Read by name through the fixture's field(), so renaming the field in the spawner would break
    // this at run time, not at compile time.
    int waveIndex() const { return field(spawner(), "waveIndex").get<int>(); }
    bool shown(const std::string& path) const { return obj(path).activeSelf(); }
    // Kills through TakeDamage instead of removing the objects, so the spawner sees the wave as
    // cleared. The damage must stay above the enemy's starting health.
    void killAll() const {
        for (ks::SceneObject* o : engine->findAllWithTag("Enemy"))
            o->getComponent<Enemy>()->TakeDamage(1000);
    }
};

// Values are rounded, not cut: 1.999 carries over to 02.00, and 12.345f is stored slightly above
// 12.345, so it gives 12.35. Two digits before the point are a minimum, as 100.50 shows.
TEST(WaveSpawnerTest, FormatsTheCountdownWithTwoDigitsEachSide) {
    const std::vector<std::pair<float, const char*>> cases = {{5, "05.00"},       {0, "00.00"},
                                                              {1.98f, "01.98"},   {1.999f, "02.00"},
                                                              {12.345f, "12.35"}, {100.5f, "100.50"}};
    for (auto [v, text] : cases)
        EXPECT_EQ(WaveSpawner::formatCountdown(v), text) << v;
}

TEST_F(WavesTest, TheCountdownRunsDownAndTheFirstWaveStartsTheFrameAfterItReachesZero) {
    level(R"([{"enemy": {"template": "E"}, "count": 1, "rate": 1}])");
    step();
    EXPECT_EQ(label(), "01.98"); // 2 minus the first frame
    step(127);
    EXPECT_EQ(label(), "00.00");
    EXPECT_EQ(PlayerStats::Rounds, 0);
    EXPECT_EQ(countTagged("Enemy"), 0);
    // The countdown reached exactly zero in frame 128, but the wave waits for the next frame. An
    // inexact frame length could shift this boundary by a frame.
    step();
    EXPECT_EQ(PlayerStats::Rounds, 1);
    EXPECT_EQ(countTagged("Enemy"), 1);
    EXPECT_EQ(WaveSpawner::EnemiesAlive, 1);
    EXPECT_EQ(label(), "00.00");
}

TEST_F(WavesTest, AWaveOfFiveAtRateTwoSendsAnEnemyEveryHalfSecond) {
    level(
        R"([{"enemy": {"template": "E"}, "count": 5, "rate": 2}, {"enemy": {"template": "E"}, "count": 1, "rate": 1}])");
    step(129); // the wave starts in frame 129; half a second is 32 frames
    // The alive counter takes the whole wave's size at the start, although one enemy exists so
    // far. The wave therefore cannot look cleared between two spawns.
    EXPECT_EQ(WaveSpawner::EnemiesAlive, 5);
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {31, 1}, {32, 2}, {64, 3}, {96, 4}, {128, 5}};
    int at = 0;
    for (auto [frame, count] : expected) {
        step(frame - at);
        at = frame;
        EXPECT_EQ(countTagged("Enemy"), count) << "frame " << frame;
    }
    // The fifth enemy came at frame 128, and the routine waits another 32 frames after it. At 159
    // the index is still 0; at 160 it moves on.
    step(159 - at);
    EXPECT_EQ(waveIndex(), 0);
    step();
    EXPECT_EQ(waveIndex(), 1); // 2.5 s after the wave started
    EXPECT_EQ(countTagged("Enemy"), 5);
}

TEST_F(WavesTest, WhileEnemiesLiveTheLabelHoldsThenTheNextCountdownStartsFromTheWaveGap) {
    level(
        R"([{"enemy": {"template": "E"}, "count": 1, "rate": 4}, {"enemy": {"template": "E"}, "count": 1, "rate": 1}])");
    step(129);
    // A marker text that any write by the spawner would replace. The 40 frames outlast the
    // routine's 16-frame wait at rate 4, so what holds the countdown here is the living enemy.
    component<ks::Text>("Countdown").text = "held";
    step(40);
    EXPECT_EQ(label(), "held");
    killAll();
    step(); // cleared: the countdown runs again from 5
    EXPECT_EQ(label(), "04.98");
    EXPECT_EQ(PlayerStats::Rounds, 1);
}

TEST_F(WavesTest, TheLastWaveClearedWinsOnceAndStopsTheSpawner) {
    level(R"([{"enemy": {"template": "E"}, "count": 1, "rate": 4}])");
    step(129);
    killAll();
    // At rate 4 the wait is 16 frames. The win follows one frame after the routine ends, so the
    // screen is still hidden here.
    step(16); // the routine ends a quarter second after its enemy
    EXPECT_FALSE(shown("Complete"));
    step();
    EXPECT_TRUE(shown("Complete"));
    EXPECT_TRUE(GameManager::GameIsOver);
    EXPECT_FALSE(spawner().enabled());
    const std::string last = label();
    // Hiding the screen by hand makes a second win visible, since it would switch the screen on
    // again.
    obj("Complete").setActive(false);
    step(10);
    EXPECT_FALSE(shown("Complete")); // WinLevel ran once
    EXPECT_EQ(label(), last);
    // Once won, losing every life does not turn the win into a loss.
    PlayerStats::Lives = 0;
    step();
    EXPECT_FALSE(shown("Over"));
}

// With no waves there is nothing left to send, so the win does not wait for the two-second
// countdown.
TEST_F(WavesTest, ALevelWithoutWavesIsWonInTheFirstFrame) {
    level("[]");
    step();
    EXPECT_TRUE(shown("Complete"));
}

TEST_F(WavesTest, AnEmptyWaveCountsItsRoundAndMovesOnAtOnce) {
    level(R"([{"enemy": {"template": "E"}, "count": 0, "rate": 1}])");
    step(129);
    EXPECT_EQ(PlayerStats::Rounds, 1);
    EXPECT_EQ(waveIndex(), 1);
    EXPECT_FALSE(shown("Complete"));
    step();
    EXPECT_TRUE(shown("Complete"));
}

TEST_F(WavesTest, LosingShowsGameOverOnceAndNoMoreWavesComeOrWin) {
    level(
        R"([{"enemy": {"template": "E"}, "count": 2, "rate": 1}, {"enemy": {"template": "E"}, "count": 1, "rate": 1}])");
    step(129);
    PlayerStats::Lives = 0;
    step();
    EXPECT_TRUE(shown("Over"));
    EXPECT_TRUE(GameManager::GameIsOver);
    obj("Over").setActive(false);
    // At rate 1 the second enemy is due 64 frames after the first, and the routine ends at 128.
    // Together with the frame above, 129 frames cover both.
    step(2 * 64);                // the wave under way finishes sending
    EXPECT_FALSE(shown("Over")); // EndGame ran once
    EXPECT_EQ(countTagged("Enemy"), 2);
    killAll();
    // Twenty seconds is well beyond the five-second gap, so a second wave would have raised Rounds
    // by now.
    step(20 * 64); // cleared, but no next wave and no win behind the game-over screen
    EXPECT_EQ(PlayerStats::Rounds, 1);
    EXPECT_EQ(countTagged("Enemy"), 0);
    EXPECT_FALSE(shown("Complete"));
    EXPECT_EQ(problems(), 0) << problemText();
}

TEST_F(WavesTest, AWaveStartsOnlyAfterThePreviousWavesRoutineHasEnded) {
    // The first wave waits 4 s after its only enemy, much longer than the 1 s between waves.
    level(
        R"([{"enemy": {"template": "E"}, "count": 1, "rate": 0.25}, {"enemy": {"template": "E"}, "count": 1, "rate": 1}])",
        R"(, "timeBetweenWaves": 1)");
    step(129);
    killAll();
    step(3 * 64);
    EXPECT_EQ(label(), "00.00"); // the countdown ran out while the routine still waits
    EXPECT_EQ(PlayerStats::Rounds, 1);
    EXPECT_EQ(waveIndex(), 0);
    step(64); // 4 s after the first enemy: the routine ends and the next wave starts the frame after
    EXPECT_EQ(waveIndex(), 1);
    EXPECT_EQ(PlayerStats::Rounds, 1);
    step();
    EXPECT_EQ(PlayerStats::Rounds, 2);
    EXPECT_EQ(countTagged("Enemy"), 1);
    killAll();
    // The second wave's routine takes 64 frames at rate 1 and the win comes in the 65th, which
    // leaves one frame to spare.
    step(66);
    EXPECT_EQ(waveIndex(), 2);
    EXPECT_TRUE(shown("Complete"));
    EXPECT_EQ(problems(), 0) << problemText();
}

TEST_F(WavesTest, EnemiesLeftAliveByAnEarlierLevelDoNotHoldBackTheFirstWave) {
    // Set before the level is built, as a leftover from an earlier scene would be. If the count
    // survived the start, the countdown would be held and Rounds would stay 0.
    WaveSpawner::EnemiesAlive = 3;
    level(R"([{"enemy": {"template": "E"}, "count": 1, "rate": 1}])");
    step(129);
    EXPECT_EQ(PlayerStats::Rounds, 1);
}

TEST_F(WavesTest, LivesAndMoneyLabelsShowTheCounters) {
    start(
        R"([{"name": "Lives", "components": [{"type": "Text"}, {"type": "LivesUI", "fields": {"livesText": "Lives"}}]},
              {"name": "Money", "components": [{"type": "Text"}, {"type": "MoneyUI", "fields": {"moneyText": "Money"}}]}])");
    // The count may run below zero; the label stops at 0.
    const std::vector<std::pair<int, std::string>> lives = {
        {20, "20 LIVES"}, {0, "0 LIVES"}, {-2, "0 LIVES"}};
    for (auto [n, text] : lives) {
        PlayerStats::Lives = n;
        step();
        EXPECT_EQ(component<ks::Text>("Lives").text, text);
    }
    PlayerStats::Money = 0;
    step();
    EXPECT_EQ(component<ks::Text>("Money").text, "$0");
    PlayerStats::Money = 1234;
    step();
    EXPECT_EQ(component<ks::Text>("Money").text, "$1234");
}

TEST_F(WavesTest, TheRoundsLabelCountsUpEachTimeItsScreenIsShown) {
    start(R"([{"name": "Screen", "active": false, "children": [{"name": "Rounds",
                "components": [{"type": "Text"}, {"type": "RoundsSurvived", "fields": {"roundsText": "Screen/Rounds"}}]}]}])");
    PlayerStats::Rounds = 3;
    const double dt = 0.005;
    auto text = [&] { return component<ks::Text>("Screen/Rounds").text; };
    // The second pass checks that showing the screen again restarts the count. The label must read
    // 0 as soon as the screen is activated, before any frame runs.
    for (int shows = 0; shows < 2; ++shows) {
        obj("Screen").setActive(true);
        EXPECT_EQ(text(), "0");
        // The times bracket each change instead of hitting it: 1 appears between 0.69 and 0.72 s,
        // 2 by 0.78 and 3 by 0.83. The sample at 2 s checks that counting stops at Rounds.
        const std::vector<std::pair<double, std::string>> expected = {
            {0.69, "0"}, {0.72, "1"}, {0.78, "2"}, {0.83, "3"}, {2.0, "3"}};
        double at = 0;
        for (const auto& [time, shown] : expected) {
            // Times are measured from activation, so each pass steps the difference. Adding 0.5
            // before the cast rounds to the nearest frame: 0.69 / 0.005 gives 138 even if the
            // quotient falls just below it.
            TdFixture::step(static_cast<int>((time - at) / dt + 0.5), dt);
            at = time;
            EXPECT_EQ(text(), shown) << "show " << shows << " at " << time;
        }
        obj("Screen").setActive(false);
    }
}

} // namespace

// Cash pickups and coins: what the player vehicle's touch pays and plays, and that other objects and
// repeated touches in one frame leave them alone.
#include <gtest/gtest.h>

#include "gameplay/coin.h"
#include "gameplay/gameplay_fixture.h"
#include "gameplay/money_collect.h"
#include "engine/physics/collider.h"

namespace {

// Sets a cash pickup, a coin and a stranger with another tag beside the player's car, and hands
// the trigger handlers a chosen collider directly, so the touch does not depend on movement. The
// outcome is read from the stored cash total, the sound log and whether the object still exists.
// Removal is checked after a step, since a touched pickup can still be called within the same
// frame. The last test leaves the contact to the physics steps instead.
class PickupsTest : public kstest::GameplayFixture {
protected:
    void startWith(bool audioManager = true) {
        // The stranger's tag is a lower-case "player", which the pickups do not accept, so it
        // serves as the object that must be ignored.
        start(kstest::GameplayScene()
                  .withoutAudioManager(!audioManager)
                  .extra(R"({"name": "Cash", "position": [1, 0, 2], "components": [
                   {"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "MoneyCollect"}]},
               {"name": "Coin", "position": [4, 1, 5], "components": [
                   {"type": "SphereCollider", "fields": {"isTrigger": true}}, {"type": "Coin", "fields": {"_audioCon": "coin"}}]},
               {"name": "Stranger", "tag": "player", "components": [{"type": "BoxCollider"}]},)"));
    }
    ks::Collider& carBody() { return *obj("Cars/Compact").getComponent<ks::Collider>(); }
    ks::Collider& stranger() { return *obj("Stranger").getComponent<ks::Collider>(); }
    MoneyCollect& cash() { return *obj("Cash").getComponent<MoneyCollect>(); }
    Coin& coin() { return *obj("Coin").getComponent<Coin>(); }
    // A key that was never written reads as 0, so "nothing paid" needs no setup.
    int stored() const { return prefs().getInt("CASH_TOTAL", 0); }
    bool exists(const std::string& path) const { return engine->findByPath(path) != nullptr; }
};

TEST_F(PickupsTest, CashPaysAHundredAtOncePlaysThePickupSoundAndGoes) {
    startWith();
    const std::size_t before = kstest::soundCount(*engine);
    // The reference is kept for the second touch and must not be used after the step() below,
    // which removes the object.
    MoneyCollect& pickup = cash();
    pickup.onTriggerEnter(carBody());
    EXPECT_EQ(stored(), 100);
    pickup.onTriggerEnter(carBody()); // a second collider in the same step pays nothing more
    EXPECT_EQ(stored(), 100);
    EXPECT_EQ(kstest::soundsSince(*engine, before),
              std::vector<std::string>{"AudioManager/Effects play cash"});
    step();
    EXPECT_FALSE(exists("Cash"));
    controller().GameFail(); // stored at once: a failure takes nothing back
    EXPECT_EQ(stored(), 100);
}

TEST_F(PickupsTest, WithoutTheManagerCashStillPaysAndGoesSilently) {
    startWith(false);
    cash().onTriggerEnter(carBody());
    // Payment and removal must not hang on the sound being played, so both are checked with the
    // manager gone.
    step();
    EXPECT_EQ(stored(), 100);
    EXPECT_FALSE(exists("Cash"));
    EXPECT_TRUE(kstest::soundsSince(*engine).empty());
}

TEST_F(PickupsTest, ACoinPlaysItsOwnSoundWhereItLiesOnceAndGoes) {
    startWith();
    // A changed sound setting must not reach the coin, whose volume is still expected to be 1
    // below.
    prefs().setInt("sounds", 10); // the coin does not go through the audio manager
    const std::size_t before = kstest::soundCount(*engine);
    Coin& touched = coin();
    touched.onTriggerStay(carBody());
    touched.onTriggerStay(carBody()); // the next physics step of the same frame
    const auto& sounds = engine->subsystem<ks::AudioSystem>()->sounds();
    // Two touches, one new entry. This is an ASSERT because the lines below read the last entry,
    // which an empty log would not have.
    ASSERT_EQ(sounds.size(), before + 1);
    EXPECT_EQ(sounds.back().event, "oneshot");
    EXPECT_EQ(sounds.back().clip, "coin");
    EXPECT_FLOAT_EQ(sounds.back().volume, 1.0f);
    // The entry's source is resolved to its object to prove that the sound comes from the coin's
    // place at (4, 1, 5).
    ks::SceneObject* oneShot = engine->find(sounds.back().source);
    ASSERT_NE(oneShot, nullptr);
    EXPECT_LT((oneShot->transform().position() - ks::Vector3{4, 1, 5}).magnitude(), 1e-5f);
    step();
    EXPECT_FALSE(exists("Coin"));
    // A coin is sound only: it adds nothing to the cash total.
    EXPECT_EQ(stored(), 0);
}

TEST_F(PickupsTest, OtherTagsLeaveBothPickupsInPlace) {
    startWith();
    const std::size_t before = kstest::soundCount(*engine);
    cash().onTriggerEnter(stranger());
    coin().onTriggerStay(stranger());
    // A removal would show only after a frame, so the step is needed before checking that both are
    // still there.
    step();
    EXPECT_TRUE(exists("Cash"));
    EXPECT_TRUE(exists("Coin"));
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(kstest::soundCount(*engine), before);
}

// Adds nothing to the fixture; it sets apart the test in which no handler is called by hand.
class PickupsInThePhysicsWorld : public kstest::GameplayFixture {};

TEST_F(PickupsInThePhysicsWorld, ACoinTheVehicleStartsInsideIsCollected) {
    // The first level's spawn point is at (-2, 0.5, 1): the vehicle starts inside the coin, never enters it.
    start(kstest::GameplayScene().extra(R"({"name": "Coin", "position": [-2, 0, 1], "components": [
               {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 1.0}},
               {"type": "Coin", "fields": {"_audioCon": "coin"}}]},)"));
    // The coin's sphere has radius 1 and the spawn point lies 0.5 above its centre, so the overlap
    // exists from the start. Several frames also give a second collection the chance to show up.
    step(5);
    EXPECT_EQ(engine->findByPath("Coin"), nullptr);
    int oneShots = 0;
    // Every entry is counted, not just the last, so a repeated coin sound is caught wherever it
    // stands in the log. Each match adds 1.
    for (const auto& s : engine->subsystem<ks::AudioSystem>()->sounds())
        oneShots += s.event == "oneshot" && s.clip == "coin";
    EXPECT_EQ(oneShots, 1);
}

} // namespace

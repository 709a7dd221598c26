// The player vehicle's contacts: the finish trigger's cut-scene and completion, and the probe contact's
// failure, with the tags compared exactly.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "gameplay/gameplay_fixture.h"
#include "gameplay/pausescript.h"
#include "gameplay/player_controller.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace {

// Feeds the car's trigger and collision handlers with colliders of tagged objects and follows what
// comes of them. The finish freezes the car and starts a cut-scene whose end completes the level
// and pays; a probe fails the level at once. SetUp starts the same scene for every test with a
// two-second cut-scene, and the waits in the tests are chosen around that figure.
class PlayerControllerTest : public kstest::GameplayFixture {
protected:
    void SetUp() override {
        // The tags come in pairs that differ only in case: finish and Finish, probe and Probe.
        // Object names do not matter; the object called Finish carries the lower-case tag.
        start(kstest::GameplayScene()
                  .extra(R"({"name": "Finish", "tag": "finish", "components": [
                   {"type": "BoxCollider", "fields": {"isTrigger": true}}]},
               {"name": "Marker", "tag": "Finish", "components": [
                   {"type": "BoxCollider", "fields": {"isTrigger": true}}]},
               {"name": "Cone", "tag": "probe", "components": [{"type": "BoxCollider"}]},
               {"name": "Kerb", "tag": "Probe", "components": [{"type": "BoxCollider"}]},)")
                  .cutScene(2));
    }
    playerController& car() { return *obj("Cars/Compact").getComponent<playerController>(); }
    ks::Collider& collider(const std::string& path) { return *obj(path).getComponent<ks::Collider>(); }
    void enter(const std::string& path) { car().onTriggerEnter(collider(path)); }
    // Builds the contact by hand with just the collider and its object; everything else in the
    // collision keeps its default.
    void hit(const std::string& path) {
        ks::Collision c;
        c.collider = &collider(path);
        c.sceneObject = &obj(path);
        car().onCollisionEnter(c);
    }
    int cash() const { return prefs().getInt("CASH_TOTAL", 0); }
};

TEST_F(PlayerControllerTest, TheFinishFreezesTheCarShowsTheCutSceneAndCompletesAfterTheWait) {
    const std::size_t before = kstest::soundCount(*engine);
    enter("Finish");
    // No frame has passed since the entry, so the freeze, the camera and the sound must come from
    // the handler itself.
    EXPECT_TRUE(obj("Cars/Compact").getComponent<ks::Rigidbody>()->isKinematic);
    EXPECT_TRUE(active("Cars/Compact/CutCam"));
    EXPECT_EQ(kstest::soundsSince(*engine, before),
              std::vector<std::string>{"AudioManager/Effects play level_pass"});
    // 1.9 s is just short of the two-second cut-scene and 2.1 s just past it. The cash is paid at
    // completion, not on entering.
    seconds(1.9);
    EXPECT_FALSE(active("Canvas/Complete"));
    EXPECT_EQ(cash(), 0);
    seconds(0.2);
    EXPECT_TRUE(active("Canvas/Complete"));
    EXPECT_EQ(cash(), 100);
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(prefs().getInt("LVL_Unlocked0", -1), 1);
    EXPECT_TRUE(active("Cars/Compact"));
}

TEST_F(PlayerControllerTest, OtherTagsDoNothing) {
    const std::size_t before = kstest::soundCount(*engine);
    // Marker and Kerb have the wrong case. Cone and Finish have the right tag but the wrong kind
    // of contact: a probe counts only as a collision, a finish only as a trigger.
    enter("Marker");
    enter("Cone");
    hit("Kerb");
    hit("Finish");
    // Longer than the cut-scene, so a completion started by mistake would have shown by now.
    seconds(3);
    EXPECT_FALSE(obj("Cars/Compact").getComponent<ks::Rigidbody>()->isKinematic);
    EXPECT_FALSE(active("Cars/Compact/CutCam"));
    EXPECT_FALSE(active("Canvas/Complete"));
    EXPECT_FALSE(active("Canvas/Failed"));
    EXPECT_TRUE(active("Cars/Compact"));
    EXPECT_EQ(kstest::soundCount(*engine), before);
}

TEST_F(PlayerControllerTest, AProbeFailsAtOnceWithTheFailSound) {
    const std::size_t before = kstest::soundCount(*engine);
    hit("Cone");
    EXPECT_EQ(kstest::soundsSince(*engine, before),
              std::vector<std::string>{"AudioManager/Effects play level_fail"});
    EXPECT_TRUE(active("Canvas/Failed"));
    EXPECT_FALSE(active("Cars/Compact"));
    EXPECT_TRUE(Playerprefz::GamePause);
}

TEST_F(PlayerControllerTest, AProbeDuringTheCutSceneCancelsTheCompletion) {
    enter("Finish");
    seconds(1);
    hit("Cone");
    // The probe comes at 1 s and the completion was due at 2 s; at 4 s it must still not have
    // happened.
    seconds(3);
    EXPECT_TRUE(active("Canvas/Failed"));
    EXPECT_FALSE(active("Canvas/Complete"));
    EXPECT_EQ(cash(), 0);
}

TEST_F(PlayerControllerTest, ASecondFinishEntryCompletesAgainAndPaysAgain) {
    enter("Finish");
    seconds(1);
    // Each entry runs its own wait: the first ends at 2 s, the second at 3 s. The checks at 2.05 s
    // and 3.05 s therefore find 100 and then 200.
    enter("Finish");
    seconds(1.05);
    EXPECT_EQ(cash(), 100);
    seconds(1);
    EXPECT_EQ(cash(), 200);
    // The unlocked level is set, not counted up, so completing twice leaves it at 1.
    EXPECT_EQ(prefs().getInt("LVL_Unlocked0", -1), 1);
}

TEST_F(PlayerControllerTest, AProbeAfterCompletionStillFailsOverTheCompletePanel) {
    enter("Finish");
    seconds(2.1);
    ASSERT_TRUE(active("Canvas/Complete"));
    hit("Cone");
    EXPECT_TRUE(active("Canvas/Failed"));
    EXPECT_TRUE(active("Canvas/Complete"));
    EXPECT_FALSE(active("Cars/Compact"));
    // A failure after completion does not take the reward back.
    EXPECT_EQ(cash(), 100);
}

TEST_F(PlayerControllerTest, PausingDuringTheCutSceneHoldsTheCompletionUntilResumed) {
    enter("Finish");
    seconds(1);
    pausescript& buttons = *obj("Controller").getComponent<pausescript>();
    buttons.onpaused();
    // The cut-scene waits in game time, and 30 real seconds at the pause scale add only 0.00003 s
    // to it.
    seconds(30);
    EXPECT_FALSE(active("Canvas/Complete"));
    buttons.onresume();
    // With the second before the pause this makes 1.9 s, so the wait goes on from where it stood
    // and does not start over.
    seconds(0.9);
    EXPECT_FALSE(active("Canvas/Complete"));
    seconds(0.2);
    EXPECT_TRUE(active("Canvas/Complete"));
}

TEST_F(PlayerControllerTest, WithoutAnAudioManagerTheContactsStillAct) {
    engine->destroy(obj("AudioManager"));
    // The destroyed manager has to be gone before the check below, and that takes a frame.
    step();
    ASSERT_FALSE(_AudioManagerF::_Ins().present());
    const std::size_t before = kstest::soundCount(*engine);
    enter("Finish");
    seconds(2.1);
    EXPECT_TRUE(active("Canvas/Complete"));
    hit("Cone");
    EXPECT_TRUE(active("Canvas/Failed"));
    EXPECT_EQ(kstest::soundCount(*engine), before);
}

} // namespace

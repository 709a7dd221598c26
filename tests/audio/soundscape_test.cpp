// The mix the audio manager keeps each frame: the music ducked under the level's stings, and the
// player's engine silent while the run stands still and idling while the car is frozen.
#include <gtest/gtest.h>

#include "audio/audio_fixture.h"
#include "audio/audio_manager.h"
#include "audio/music_duck.h"
#include "gameplay/game_controller.h"
#include "gameplay/pausescript.h"
#include "packages/vehicle/vehicle_controller.h"
#include "packages/vehicle/vehicle_scene_manager.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/sound/audio_source.h"
#include "engine/sound/audio_system.h"
#include "progress/playerprefz.h"

namespace {

using Screen = _AudioManagerF::BGscreen;

class MusicDuckTest : public ::testing::Test {
protected:
    MusicDuckTest() {
        kstest::linkSounds(assets);
        assets.scene("WithManager", "[" + kstest::audioManagerObject() + "]");
        EXPECT_EQ(kstest::load(*engine, "WithManager"), "");
        kstest::frames(*engine, 1);
        _AudioManagerF::_Ins()._PlayBG_music(Screen::MainMenu);
    }
    float music() {
        return engine->findByPath("AudioManager/Music")->getComponent<ks::AudioSource>()->volume;
    }
    // Runs frames of real time and gives the lowest music volume seen.
    float lowestOver(double seconds) {
        float low = 1;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            kstest::frames(*engine, 1);
            low = std::min(low, music());
        }
        return low;
    }

    kstest::TempAssets assets;
    std::unique_ptr<ks::Engine> engine = kstest::makeEngine(assets);
};

TEST_F(MusicDuckTest, StingsDuckTheMusicForTheirLengthAndOtherEffectsDoNot) {
    _AudioManagerF& am = _AudioManagerF::_Ins();
    am._Play_extraMusics(am.coincollect);
    EXPECT_FLOAT_EQ(lowestOver(0.5), 1.0f);

    for (const ks::AudioClipRef& sting : {am.Levelpass, am.Levelfail}) {
        am._Play_extraMusics(sting);
        kstest::frames(*engine, 12); // past the fade down
        EXPECT_FLOAT_EQ(music(), MusicDuck::kDuckedGain) << sting->name;
        // Held under the sting, then back to where it was.
        EXPECT_FLOAT_EQ(lowestOver(sting->length() - MusicDuck::kFadeUp - 0.3f), MusicDuck::kDuckedGain);
        kstest::frames(*engine, static_cast<int>((MusicDuck::kFadeUp + 0.5) * 60));
        EXPECT_FLOAT_EQ(music(), 1.0f) << sting->name;
    }
}

TEST_F(MusicDuckTest, WhatSetsTheMusicVolumeDuringADuckWins) {
    _AudioManagerF& am = _AudioManagerF::_Ins();
    struct Case {
        const char* label;
        std::function<void()> change;
        float after;
    };
    const Case cases[] = {
        {"the music toggle off", [&] { am._OffMusic(false); }, 0.0f},
        {"a time-out silencing every source",
         [&] { engine->findByPath("AudioManager/Music")->getComponent<ks::AudioSource>()->setVolume(0); },
         0.0f},
        {"the music toggle on", [&] { am._OffMusic(true); }, 1.0f},
    };
    for (const Case& c : cases) {
        am._OffMusic(true);
        am._Play_extraMusics(am.Levelfail);
        kstest::frames(*engine, 10);
        c.change();
        kstest::frames(*engine, 300);
        EXPECT_FLOAT_EQ(music(), c.after) << c.label;
    }
    // With the music off there is nothing to duck, and it stays off.
    am._OffMusic(false);
    am._Play_extraMusics(am.Levelpass);
    kstest::frames(*engine, 300);
    EXPECT_FLOAT_EQ(music(), 0.0f);
}

// The shipped gameplay scene, its first level and car.
class EngineSoundTest : public ::testing::Test {
protected:
    EngineSoundTest() {
        ks::EngineConfig cfg;
        cfg.assets = KS_SOURCE_ASSETS;
        cfg.logToStderr = false;
        engine = std::make_unique<ks::Engine>(std::move(cfg));
        ks::installSubsystems(*engine);
        EXPECT_EQ(kstest::load(*engine, "Gameplay"), "");
        kstest::frames(*engine, 2);
        car = vehicle::VehicleSceneManager::instance().playerVehicle();
    }
    ~EngineSoundTest() override { Playerprefz::GamePause = false; }
    ks::AudioSource& sound() { return *car->getComponent<ks::AudioSource>(); }

    std::unique_ptr<ks::Engine> engine;
    vehicle::VehicleController* car = nullptr;
};

TEST_F(EngineSoundTest, RevsWhileDrivingIdlesFrozenAndFallsSilentWhileTheRunStandsStill) {
    ASSERT_NE(car, nullptr);
    engine->input().setAxisOverride("Vertical", 1.0f);
    kstest::frames(*engine, 60);
    ASSERT_TRUE(sound().isPlaying());
    EXPECT_GT(sound().volume, car->idleVolume + 0.2f);

    auto* pause = engine->findComponent<pausescript>();
    ASSERT_NE(pause, nullptr);
    pause->onpaused();
    kstest::frames(*engine, 5);
    EXPECT_FLOAT_EQ(sound().volume, 0.0f) << "paused";
    pause->onresume();
    kstest::frames(*engine, 5);
    EXPECT_GT(sound().volume, car->idleVolume + 0.2f) << "resumed at full throttle";

    // Frozen in the finish, as the finish trigger leaves it: idling, though the throttle is still held.
    car->getComponent<ks::Rigidbody>()->isKinematic = true;
    kstest::frames(*engine, 5);
    EXPECT_FLOAT_EQ(sound().volume, car->idleVolume);
    GameController::instance->GameComplete();
    kstest::frames(*engine, 5);
    EXPECT_FLOAT_EQ(sound().volume, 0.0f) << "complete panel";
}

TEST_F(EngineSoundTest, FallsSilentOnTheFailedPanelAndAfterATimeOut) {
    ASSERT_NE(car, nullptr);
    engine->input().setAxisOverride("Vertical", 1.0f);
    kstest::frames(*engine, 30);
    // A time-out stops the clock and silences every source, but not the run's pause flag; the engine
    // must not rev back up on the next frame.
    engine->time().setTimeScale(0);
    for (ks::AudioSource* s : ks::allAudioSources(*engine))
        s->setVolume(0);
    kstest::frames(*engine, 5);
    EXPECT_FLOAT_EQ(sound().volume, 0.0f) << "time-out";
    engine->time().setTimeScale(1);

    GameController::instance->GameFail(); // as a "probe" contact ends it
    kstest::frames(*engine, 5);
    EXPECT_FALSE(sound().isPlaying() && sound().volume > 0) << "failed panel";
}

} // namespace

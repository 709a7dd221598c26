// The audio service headless: clips, plays and cuts, clip ends in real time, one-shots, the listener's
// pause and volume, 3D panning, load refusals and the dump's record.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backends/headless/headless_audio_device.h"
#include "engine/core/engine.h"
#include "engine/scene/type_registry.h"
#include "engine/sound/audio_listener.h"
#include "engine/sound/audio_source.h"
#include "engine/sound/audio_system.h"
#include "engine/sound/focus_pause.h"
#include "support/test_engine.h"
#include "test_wav.h"

namespace kstest {
namespace {

constexpr double kDt = 0.05;

class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        writeWav(assets.dir() / "sounds" / "half.wav", 0.5f);
        writeWav(assets.dir() / "sounds" / "tick.wav", 0.1f);
        assets.scene("Room", R"([
            {"name": "Music", "components": [{"type": "AudioSource", "fields": {"clip": "half", "loop": true}}]},
            {"name": "Fx", "components": [{"type": "AudioSource", "fields": {"clip": "half", "volume": 0.5}}]}])");
        assets.scene(
            "Other",
            R"([{"name": "Bell", "components": [{"type": "AudioSource", "fields": {"clip": "tick"}}]}])");
        engine = makeEngine(assets);
        EXPECT_EQ(load(*engine, "Room"), "");
        audio = engine->subsystem<ks::AudioSystem>();
        ASSERT_NE(audio, nullptr);
    }
    ks::AudioSource& source(const char* path) {
        return *engine->findByPath(path)->getComponent<ks::AudioSource>();
    }
    void seconds(double s) {
        for (double t = 0; t < s - 1e-9; t += kDt)
            engine->frame(kDt);
    }
    const ks::HeadlessAudioDevice& device() {
        return dynamic_cast<const ks::HeadlessAudioDevice&>(audio->device());
    }

    TempAssets assets;
    std::unique_ptr<ks::Engine> engine;
    ks::AudioSystem* audio = nullptr;
};

TEST_F(Audio, ASourcePlaysUntilItsClipEndsAndASecondPlayCutsTheFirst) {
    ks::AudioSource& fx = source("Fx");
    EXPECT_FALSE(fx.isPlaying()); // not played on load: playOnAwake is off
    fx.play();
    seconds(0.3);
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_NEAR(fx.time(), 0.3, 1e-4);
    fx.play(); // starts over: the clip now ends 0.5 s from here, not from the first play
    EXPECT_NEAR(fx.time(), 0, 1e-6);
    seconds(0.35);
    EXPECT_TRUE(fx.isPlaying());
    seconds(0.2);
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_EQ(fx.time(), 0);
    ASSERT_EQ(audio->sounds().size(), 2u);
    EXPECT_EQ(audio->sounds()[1].frame, 6u);
}

// A browser opens the speakers only after the first touch: the music that was looping silently goes on
// through them, and a one-shot that was under way is let go rather than started late.
TEST_F(Audio, ADeviceArrivingMidGamePicksUpThePlayingLoopsOnly) {
    ks::AudioSource& music = source("Music");
    ks::AudioSource& fx = source("Fx");
    music.play();
    fx.play();
    seconds(0.2);
    audio->setListenerVolume(0.5f);
    audio->setDevice(std::make_unique<ks::HeadlessAudioDevice>());
    const ks::HeadlessAudioDevice& fresh = device();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_FLOAT_EQ(fresh.masterVolume(), 0.5f);
    int playing = 0;
    for (int v = 0; v < 8; ++v)
        if (const auto* voice = fresh.voice(v); voice && voice->playing) {
            ++playing;
            EXPECT_EQ(voice->clip, "half");
            EXPECT_TRUE(voice->loop);
        }
    EXPECT_EQ(playing, 1);
    seconds(1.0); // the loop never ends; the cut one-shot stays silent
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(fx.isPlaying());
    fx.play(); // and plays on the new device when asked again
    EXPECT_TRUE(fx.isPlaying());
}

TEST_F(Audio, SoundFollowsRealTimeWhateverTheTimeScale) {
    ks::AudioSource& fx = source("Fx");
    engine->time().setTimeScale(0);
    fx.play();
    seconds(0.55);
    EXPECT_FALSE(fx.isPlaying());
    ks::AudioSource& music = source("Music");
    music.play();
    seconds(1.2); // loops: never ends, its time wraps
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.time(), 0.2, 1e-4);
}

TEST_F(Audio, AOneShotSourceIsRemovedWhenItsClipEnds) {
    auto clip = source("Fx").clip;
    ks::AudioSource* s = ks::playClipAtPoint(*engine, clip, {1, 2, 3}, 0.7f);
    ASSERT_NE(s, nullptr);
    ks::SceneObject* o = engine->findByPath("One shot audio");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->transform().position(), (ks::Vector3{1, 2, 3}));
    EXPECT_TRUE(s->isPlaying());
    seconds(0.45);
    EXPECT_NE(engine->findByPath("One shot audio"), nullptr);
    seconds(0.1);
    EXPECT_EQ(engine->findByPath("One shot audio"), nullptr);
    ASSERT_EQ(audio->sounds().size(), 1u);
    EXPECT_EQ(audio->sounds()[0].event, "oneshot");
    EXPECT_EQ(audio->sounds()[0].volume, 0.7f);
    EXPECT_EQ(ks::playClipAtPoint(*engine, nullptr, {}), nullptr);
}

TEST_F(Audio, ThePausedListenerHoldsEverySourceAcrossSceneLoadsUntilResumed) {
    ks::AudioSource& music = source("Music");
    engine->keepAlive(music.sceneObject());
    music.play();
    source("Fx").play();
    seconds(0.2);
    audio->setListenerPaused(true);
    seconds(1.0);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(source("Fx").isPlaying()); // paused counts as playing
    EXPECT_NEAR(music.time(), 0.2, 1e-4);
    EXPECT_NEAR(source("Fx").time(), 0.2, 1e-4);

    EXPECT_EQ(load(*engine, "Other"), "");
    EXPECT_TRUE(audio->listenerPaused());
    ks::AudioSource& bell = source("Bell");
    bell.play();
    seconds(0.5);
    EXPECT_TRUE(bell.isPlaying());
    EXPECT_NEAR(music.time(), 0.2, 1e-4);

    audio->setListenerPaused(false);
    seconds(0.15);
    EXPECT_FALSE(bell.isPlaying());
    EXPECT_NEAR(music.time(), 0.35, 1e-4);
}

TEST_F(Audio, ListenerVolumeAndSourceVolumesReachTheDevice) {
    ks::AudioSource& fx = source("Fx");
    fx.play();
    audio->setListenerVolume(0.25f);
    EXPECT_EQ(device().masterVolume(), 0.25f);
    for (ks::AudioSource* s : ks::allAudioSources(*engine))
        s->volume = 0; // written directly, as a game may
    engine->frame(kDt);
    ASSERT_NE(device().voice(0), nullptr);
    EXPECT_EQ(device().voice(0)->volume, 0);
    EXPECT_EQ(ks::allAudioSources(*engine).size(), 2u);
    engine->findByPath("Music")->setActive(false);
    EXPECT_EQ(ks::allAudioSources(*engine).size(), 2u); // inactive ones too
}

TEST_F(Audio, ThreeDimensionalSourcesArePannedAndFadeWithDistance) {
    ks::SceneObject& ear = engine->createObject("Ear");
    ear.addComponent<ks::AudioListener>();
    ks::AudioSource& fx = source("Fx");
    fx.spatialBlend = 1;
    fx.transform().setPosition({4, 0, 0}); // to the listener's right, 4 times the minimum distance
    fx.play();
    const auto* v = device().voice(0);
    ASSERT_NE(v, nullptr);
    EXPECT_GT(v->pan, 0.9f);
    EXPECT_NEAR(v->volume, 0.5f / 4, 1e-5);
    fx.transform().setPosition({-1, 0, 0});
    engine->frame(kDt);
    EXPECT_LT(device().voice(0)->pan, -0.9f);
    EXPECT_NEAR(device().voice(0)->volume, 0.5f, 1e-5);
}

TEST_F(Audio, AClipThatDoesNotLoadIsRefusedWithOneLine) {
    assets.write("sounds/broken.wav", "RIFF....WAVE");
    struct Case {
        const char* clip;
        const char* says;
    } cases[] = {{"\"nope\"", "nope.wav"},
                 {"\"broken\"", "broken.wav"},
                 {"\"../x\"", "not a clip name"},
                 {"3", "expected a clip name"}};
    for (const Case& c : cases) {
        assets.scene(
            "Bad",
            std::string(R"([{"name": "S", "components": [{"type": "AudioSource", "fields": {"clip": )") +
                c.clip + "}}]}]");
        std::vector<std::string> errors;
        engine->scenes().loadNow("Bad", errors);
        ASSERT_EQ(errors.size(), 1u) << c.clip;
        EXPECT_NE(errors[0].find("AudioSource.clip"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    }
}

TEST_F(Audio, TheDumpListsEveryPlayStopAndOneShot) {
    source("Fx").play();
    engine->frame(kDt);
    source("Fx").stop();
    ks::playClipAtPoint(*engine, source("Music").clip, {}, 1);
    nlohmann::json d;
    audio->dump(d);
    EXPECT_EQ(d["sounds"], nlohmann::json::parse(R"([
        {"frame": 0, "source": "Fx", "clip": "half", "event": "play", "volume": 0.5},
        {"frame": 1, "source": "Fx", "clip": "half", "event": "stop", "volume": 0.5},
        {"frame": 1, "source": "One shot audio", "clip": "half", "event": "oneshot", "volume": 1.0}])"));
    // The clip field shows the clip's name.
    const ks::TypeInfo* t = ks::TypeRegistry::global().find("AudioSource");
    EXPECT_EQ(t->field("clip")->write(source("Fx")), "half");
}

TEST_F(Audio, LosingFocusPausesTheSoundAndRegainingItResumesOnlyWhatFocusPaused) {
    ks::FocusPause focus;
    auto event = [&](ks::InputEventType type) {
        ks::InputEvent e;
        e.type = type;
        focus.onEvent(*engine, e);
    };
    event(ks::InputEventType::FocusLost);
    EXPECT_TRUE(audio->listenerPaused());
    event(ks::InputEventType::FocusGained);
    EXPECT_FALSE(audio->listenerPaused());

    // Paused by the game (its pause panel) before the focus went: it stays paused when focus is back.
    audio->setListenerPaused(true);
    event(ks::InputEventType::FocusLost);
    event(ks::InputEventType::FocusGained);
    EXPECT_TRUE(audio->listenerPaused());

    // Resumed by the game while the window had no focus: regaining focus leaves it playing.
    audio->setListenerPaused(false);
    event(ks::InputEventType::FocusLost);
    audio->setListenerPaused(false);
    event(ks::InputEventType::FocusGained);
    EXPECT_FALSE(audio->listenerPaused());
}

} // namespace
} // namespace kstest

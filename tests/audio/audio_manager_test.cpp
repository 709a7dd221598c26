// The audio manager: the presence rule, one manager across scene loads, the stored settings, and each
// request cutting what its source was playing.
#include <gtest/gtest.h>

#include "audio/audio_fixture.h"
#include "audio/audio_manager.h"
#include "engine/core/engine.h"
#include "engine/scene/type_registry.h"
#include "engine/sound/audio_source.h"

namespace {

using Screen = _AudioManagerF::BGscreen;
using kstest::soundsSince;

// Gives each test its own assets folder and engine, with three small scenes to move between: one
// with the manager, one with a second copy of it, and one without.
class AudioManagerTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the engine already exists when the
    // scenes are written; they only have to be there by the time a test loads them.
    AudioManagerTest() {
        kstest::linkSounds(assets);
        assets.scene("WithManager", "[" + kstest::audioManagerObject() + "]");
        // "Other" is there to show that this scene was loaded, since its own manager is expected
        // to vanish.
        assets.scene("AnotherWithManager", "[" + kstest::audioManagerObject() + R"(, {"name": "Other"}])");
        assets.scene("Empty", R"([{"name": "Nothing"}])");
    }
    // Stored settings have to be set before this call, because the manager reads them in its start
    // step. The ASSERT macros need a void function, and a failure leaves only this helper, not the
    // calling test.
    void loadManager() {
        ASSERT_EQ(kstest::load(*engine, "WithManager"), "");
        kstest::frames(*engine, 1); // start steps apply the settings
        ASSERT_TRUE(_AudioManagerF::_Ins().present());
    }
    // The path must name an object that has an AudioSource: both lookups are dereferenced
    // unchecked.
    ks::AudioSource& source(const std::string& path) {
        return *engine->findByPath(path)->getComponent<ks::AudioSource>();
    }
    ks::AudioSystem& audio() { return *engine->subsystem<ks::AudioSystem>(); }

    // Declared before the engine because the engine is built from it; members are destroyed in
    // reverse order, so the folder also outlives the engine.
    kstest::TempAssets assets;
    std::unique_ptr<ks::Engine> engine = kstest::makeEngine(assets);
};

TEST_F(AudioManagerTest, WithoutAManagerOnePlaceholderStandsInAndIsNeverPresent) {
    ASSERT_EQ(kstest::load(*engine, "Empty"), "");
    _AudioManagerF& first = _AudioManagerF::_Ins();
    EXPECT_FALSE(first.present());
    EXPECT_EQ(&_AudioManagerF::_Ins(), &first); // asking again makes no new one
    // The placeholder belongs to no scene, so a search of the engine does not find it.
    EXPECT_EQ(engine->findComponent<_AudioManagerF>(true), nullptr);

    loadManager();
    _AudioManagerF& real = _AudioManagerF::_Ins();
    EXPECT_NE(&real, &first);
    EXPECT_EQ(&real, engine->findComponent<_AudioManagerF>());

    engine->destroy(real.sceneObject());
    EXPECT_FALSE(_AudioManagerF::_Ins().present()); // on its way out already
    kstest::frames(*engine, 1);
    // Once the real manager is gone the original placeholder comes back, at the same address as
    // before.
    EXPECT_EQ(&_AudioManagerF::_Ins(), &first);
}

TEST_F(AudioManagerTest, AManagerOfAnEarlierEngineIsNotPresent) {
    loadManager();
    // The old engine is destroyed before the new one is built. Assigning directly would build the
    // new one first, and the two would overlap.
    engine.reset();
    engine = kstest::makeEngine(assets);
    EXPECT_FALSE(_AudioManagerF::_Ins().present());
}

TEST_F(AudioManagerTest, TheFirstManagerSurvivesLoadsAndLaterCopiesDestroyThemselves) {
    loadManager();
    _AudioManagerF& first = _AudioManagerF::_Ins();
    first._PlayBG_music(Screen::MainMenu);
    // Counted after the music has started, so that only sounds caused by the loads below are
    // compared.
    const std::size_t before = kstest::soundCount(*engine);

    ASSERT_EQ(kstest::load(*engine, "AnotherWithManager"), "");
    // Gives the second scene's manager time to remove itself before the managers are counted.
    kstest::frames(*engine, 2);
    auto managers = engine->findComponents<_AudioManagerF>(true);
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], &first);
    EXPECT_EQ(&_AudioManagerF::_Ins(), &first);
    EXPECT_NE(engine->find("Other"), nullptr);
    EXPECT_TRUE(source("AudioManager/Music").isPlaying());
    EXPECT_EQ(soundsSince(*engine, before), std::vector<std::string>{}); // the music went on uninterrupted

    // A scene that has no manager of its own keeps the first one too.
    ASSERT_EQ(kstest::load(*engine, "Empty"), "");
    EXPECT_EQ(&_AudioManagerF::_Ins(), &first);
}

TEST_F(AudioManagerTest, StartAppliesTheStoredSettingsOnce) {
    // 10 is the stored value for off and 0 the one for on, as _OffMusic and _OffSound write them.
    engine->prefs().setInt("music", 10);
    engine->prefs().setInt("sounds", 10);
    engine->prefs().setFloat("MasterVolume", 0.4f);
    loadManager();
    EXPECT_FLOAT_EQ(source("AudioManager/Music").volume, 0.0f);
    EXPECT_FLOAT_EQ(source("AudioManager/Click").volume, 0.0f);
    EXPECT_FLOAT_EQ(source("AudioManager/Effects").volume, 0.8f); // the scene's value stays
    EXPECT_FLOAT_EQ(audio().listenerVolume(), 0.4f);

    // Now stored as on: if the kept manager started again, the music volume would go back to 1.
    engine->prefs().setInt("music", 0);
    ASSERT_EQ(kstest::load(*engine, "AnotherWithManager"), "");
    kstest::frames(*engine, 1);
    EXPECT_FLOAT_EQ(source("AudioManager/Music").volume, 0.0f); // the kept manager does not start again
}

TEST_F(AudioManagerTest, AFreshInstallHasMusicAndSoundsOn) {
    loadManager();
    _AudioManagerF& am = _AudioManagerF::_Ins();
    EXPECT_TRUE(am.getMusicOn());
    EXPECT_TRUE(am.getSoundOn());
    EXPECT_FLOAT_EQ(am.getVolume(), 1.0f);
    EXPECT_FLOAT_EQ(source("AudioManager/Music").volume, 1.0f);
    EXPECT_FLOAT_EQ(source("AudioManager/Click").volume, 1.0f);
    // Reading the settings falls back on defaults without storing them, so the preferences stay
    // empty.
    EXPECT_TRUE(engine->prefs().entries().empty());
}

TEST_F(AudioManagerTest, EachScreenPlaysItsMusic) {
    loadManager();
    const std::vector<std::pair<Screen, std::string>> cases = {{Screen::MainMenu, "music_menu"},
                                                               {Screen::Selection, "music_menu"},
                                                               {Screen::Gameplay, "music_gameplay"},
                                                               {Screen::loading, "music_loading"}};
    for (const auto& [screen, clip] : cases) {
        _AudioManagerF::_Ins()._PlayBG_music(screen);
        EXPECT_EQ(source("AudioManager/Music").clip->name, clip);
        EXPECT_TRUE(source("AudioManager/Music").isPlaying());
    }
    // An unknown number still restarts the source with the clip it has. That is music_loading
    // because the loading screen comes last in the table above, so reordering the cases changes
    // the expected sounds.
    const std::size_t before = kstest::soundCount(*engine);
    _AudioManagerF::_Ins()._PlayBG_music(static_cast<Screen>(7)); // no such screen: keeps the clip
    EXPECT_EQ(soundsSince(*engine, before),
              (std::vector<std::string>{"AudioManager/Music stop music_loading",
                                        "AudioManager/Music play music_loading"}));

    // A button or a script asks by the screen's number.
    const ks::HandlerInfo* h = ks::TypeRegistry::global().find("_AudioManagerF")->handler("_PlayBG_music");
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->arg, ks::HandlerArg::Kind::Int);
    ks::HandlerArg gameplay;
    gameplay.kind = ks::HandlerArg::Kind::Int;
    // Written as a plain number on purpose of the check: 2 must select the gameplay music,
    // whatever the enumerator is called.
    gameplay.i = 2;
    h->call(_AudioManagerF::_Ins(), gameplay);
    EXPECT_EQ(source("AudioManager/Music").clip->name, "music_gameplay");
}

TEST_F(AudioManagerTest, TheScreenMusicIsABindableHandlerTakingTheScreenNumber) {
    loadManager();
    const ks::TypeInfo* type = ks::TypeRegistry::global().find("_AudioManagerF");
    ASSERT_NE(type, nullptr);
    const ks::HandlerInfo* h = type->handler("_PlayBG_music");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->arg, ks::HandlerArg::Kind::Int);
    ks::HandlerArg gameplay;
    gameplay.kind = ks::HandlerArg::Kind::Int;
    // Taken from the enumerator, so this test follows a renumbering, while the literal 2 in the
    // test before it would fail.
    gameplay.i = static_cast<int>(Screen::Gameplay);
    h->call(_AudioManagerF::_Ins(), gameplay);
    EXPECT_EQ(source("AudioManager/Music").clip->name, "music_gameplay");
    EXPECT_TRUE(source("AudioManager/Music").isPlaying());
}

TEST_F(AudioManagerTest, MusicOffStopsTheMusicAndMusicOnOnlyRestoresTheVolume) {
    loadManager();
    _AudioManagerF& am = _AudioManagerF::_Ins();
    am._PlayBG_music(Screen::MainMenu);
    // The argument is the wanted state, not a request to switch off: false turns the music off and
    // true turns it on.
    am._OffMusic(false);
    // The fallback of -1 is neither stored value, so a setting that was not written fails the
    // check.
    EXPECT_EQ(engine->prefs().getInt("music", -1), 10);
    EXPECT_FLOAT_EQ(source("AudioManager/Music").volume, 0.0f);
    EXPECT_TRUE(source("AudioManager/Music").isPlaying()); // switching off neither stops nor starts
    EXPECT_FALSE(am.getMusicOn());

    // While the music is off, a request stops the track that is playing and starts none.
    am._PlayBG_music(Screen::loading);
    EXPECT_FALSE(source("AudioManager/Music").isPlaying());

    // Switching on restores the volume but records no sound; the music is heard again only after
    // the next request.
    const std::size_t before = kstest::soundCount(*engine);
    am._OffMusic(true);
    EXPECT_EQ(engine->prefs().getInt("music", -1), 0);
    EXPECT_FLOAT_EQ(source("AudioManager/Music").volume, 1.0f);
    EXPECT_FALSE(source("AudioManager/Music").isPlaying());
    EXPECT_EQ(kstest::soundCount(*engine), before);
    am._PlayBG_music(Screen::MainMenu);
    EXPECT_TRUE(source("AudioManager/Music").isPlaying());
}

TEST_F(AudioManagerTest, AClickCutsTheClickBeforeItAndAnEffectTheEffectBeforeIt) {
    loadManager();
    _AudioManagerF& am = _AudioManagerF::_Ins();
    const std::size_t before = kstest::soundCount(*engine);
    // No frame runs between the requests, so the first click is still playing when the second
    // arrives: play, stop, play. The first has nothing to cut and records no stop. Effects have
    // their own source, so the clicks and the effects do not cut one another.
    am._PlayBTN_music();
    am._PlayBTN_music();
    am._Play_extraMusics(am.coincollect);
    am._Play_extraMusics(am.Levelpass);
    EXPECT_EQ(soundsSince(*engine, before), (std::vector<std::string>{
                                                "AudioManager/Click play click",
                                                "AudioManager/Click stop click",
                                                "AudioManager/Click play click",
                                                "AudioManager/Effects play cash",
                                                "AudioManager/Effects stop cash",
                                                "AudioManager/Effects play level_pass",
                                            }));
}

TEST_F(AudioManagerTest, SoundsOffSilencesClicksAndEffectsButCutsWhatPlays) {
    loadManager();
    _AudioManagerF& am = _AudioManagerF::_Ins();
    // Started while sounds are on, so that the later request has an effect to cut.
    am._Play_extraMusics(am.Levelfail);
    am._OffSound(false);
    EXPECT_EQ(engine->prefs().getInt("sounds", -1), 10);
    EXPECT_FLOAT_EQ(source("AudioManager/Click").volume, 0.0f);
    EXPECT_FLOAT_EQ(source("AudioManager/Effects").volume, 0.8f); // not touched
    const std::size_t before = kstest::soundCount(*engine);
    am._PlayBTN_music();
    am._Play_extraMusics(am.Levelpass);
    // The click records nothing because its source was idle. The effect request stops level_fail
    // but does not start level_pass: effects are silenced by not being started, as their volume
    // stays at 0.8.
    EXPECT_EQ(soundsSince(*engine, before), std::vector<std::string>{"AudioManager/Effects stop level_fail"});
    EXPECT_FALSE(source("AudioManager/Effects").isPlaying());

    am._OffSound(true);
    EXPECT_EQ(engine->prefs().getInt("sounds", -1), 0);
    EXPECT_FLOAT_EQ(source("AudioManager/Click").volume, 1.0f);
    am._PlayBTN_music();
    EXPECT_TRUE(source("AudioManager/Click").isPlaying());
}

TEST_F(AudioManagerTest, VolumeIsStoredAndTheListenerPauseCoversEverySource) {
    loadManager();
    _AudioManagerF& am = _AudioManagerF::_Ins();
    am._VolumeSet(0.25f);
    EXPECT_FLOAT_EQ(audio().listenerVolume(), 0.25f);
    EXPECT_FLOAT_EQ(engine->prefs().getFloat("MasterVolume", -1), 0.25f);
    EXPECT_FLOAT_EQ(am.getVolume(), 0.25f);

    am._PlayBG_music(Screen::MainMenu);
    am._AllGameSoundsOff();
    EXPECT_TRUE(audio().listenerPaused());
    // The playback position shows whether the pause holds: it must stand still for 30 frames, then
    // move past this mark once the pause is lifted.
    const float at = source("AudioManager/Music").time();
    kstest::frames(*engine, 30);
    EXPECT_FLOAT_EQ(source("AudioManager/Music").time(), at);
    // The manager and its sources survive this load, which is why the Music source can still be
    // looked up below.
    ASSERT_EQ(kstest::load(*engine, "Empty"), "");
    EXPECT_TRUE(audio().listenerPaused()); // lasts across loads
    am._AllGameSoundsOn();
    EXPECT_FALSE(audio().listenerPaused());
    kstest::frames(*engine, 30);
    EXPECT_GT(source("AudioManager/Music").time(), at);
}

} // namespace

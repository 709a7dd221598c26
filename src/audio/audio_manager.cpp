#include "audio/audio_manager.h"

#include "audio/engine_sound_gate.h"
#include "engine/core/engine.h"
#include "engine/sound/audio_system.h"

ks::Ref<_AudioManagerF> _AudioManagerF::instance;
std::unique_ptr<_AudioManagerF> _AudioManagerF::placeholder;

namespace {

// The placeholder belongs to no engine, so settings always go through the running one.
ks::PrefStore& prefs() {
    return ks::Engine::current().prefs();
}
// Null when the running engine has no audio system. Callers test for that, and _VolumeSet still
// stores the level.
ks::AudioSystem* audio() {
    return ks::Engine::current().subsystem<ks::AudioSystem>();
}
// Switches are stored inverted: 0 is on, any other number is off, and a missing key reads as on.
bool settingOn(const char* key) {
    return prefs().getInt(key, 0) == 0;
}

} // namespace

_AudioManagerF& _AudioManagerF::_Ins() {
    // A registered manager may already be marked for destruction, so a handle that resolves is not
    // enough.
    if (_AudioManagerF* m = instance.get(); m && m->present()) return *m;
    if (!placeholder) placeholder = std::make_unique<_AudioManagerF>();
    return *placeholder;
}

bool _AudioManagerF::present() const {
    // Only a component that the running engine holds resolves through a handle to itself.
    if (ks::Ref<_AudioManagerF>(const_cast<_AudioManagerF*>(this)).get() != this) return false;
    if (destroyRequested()) return false;
    // The placeholder has returned false by now, which matters because it has no scene object to
    // ask.
    const ks::SceneObject& o = sceneObject();
    return !o.destroyRequested() && !o.isPrototype();
}

void _AudioManagerF::onCreate() {
    _AudioManagerF* registered = instance.get();
    // Only a manager that is still present turns the new one away. If the registered one is being
    // destroyed, this one takes its place below.
    if (registered && registered != this && registered->present()) {
        // A copy brought by a newly loaded scene. It is not kept alive: were it a child, that would keep
        // its whole root.
        engine().destroy(sceneObject());
        return;
    }
    instance = this;
    engine().keepAlive(sceneObject());
}

// The effects source gets no volume here, because cutAndPlay checks the sound switch before each
// effect.
void _AudioManagerF::onStart() {
    AudSrc_BGmusic->setVolume(settingOn(STR_music) ? 1.0f : 0.0f);
    AudSrc_BTNClick->setVolume(settingOn(STR_sound) ? 1.0f : 0.0f);
    if (ks::AudioSystem* a = audio()) a->setListenerVolume(prefs().getFloat(STR_volume, 1.0f));
}

void _AudioManagerF::_PlayBG_music(BGscreen bGscreen) {
    ks::AudioSource& source = *AudSrc_BGmusic;
    // Stopping comes before the switch is read, so a call with music off still silences the
    // previous screen's track.
    if (source.isPlaying()) source.stop();
    if (!settingOn(STR_music)) return;
    switch (bGscreen) {
    case BGscreen::MainMenu:
        source.clip = Music_MainMenu;
        break;
    case BGscreen::Selection:
        source.clip = Music_selection;
        break;
    case BGscreen::Gameplay:
        source.clip = Music_GamePlay;
        break;
    case BGscreen::loading:
        source.clip = Music_Loading;
        break;
    }
    source.play();
}

void _AudioManagerF::cutAndPlay(ks::AudioSource& source, const char* key, const ks::AudioClipRef& clip) {
    if (source.isPlaying()) source.stop();
    if (!settingOn(key)) return;
    source.clip = clip;
    source.play();
}

void _AudioManagerF::_PlayBTN_music() {
    cutAndPlay(*AudSrc_BTNClick, STR_sound, Music_BtnClick);
}

void _AudioManagerF::_Play_extraMusics(const ks::AudioClipRef& PlayableClip) {
    cutAndPlay(*AudSrc_Extrasound, STR_sound, PlayableClip);
    // The level's verdict is heard over the music, not fought by it.
    const bool sting = PlayableClip && (PlayableClip == Levelpass || PlayableClip == Levelfail);
    // With sound off, cutAndPlay leaves the source stopped and the music is not ducked for a sting
    // nobody hears. A true sting also means the clip is set, so length() can be called.
    if (sting && AudSrc_Extrasound->isPlaying()) duck_.start(*AudSrc_BGmusic, PlayableClip->length());
}

void _AudioManagerF::onLateUpdate() {
    gateEngineSound(engine());
    // Unscaled time keeps the duck's timing apart from the game's time scale.
    duck_.update(*AudSrc_BGmusic, engine().time().unscaledDeltaTime());
}

// Stores 0 for on and 10 for off, as settingOn reads them. The source is muted rather than
// stopped, so a playing track runs on and is heard again when music is switched back on.
void _AudioManagerF::_OffMusic(bool On) {
    prefs().setInt(STR_music, On ? 0 : 10);
    AudSrc_BGmusic->setVolume(On ? 1.0f : 0.0f);
}

void _AudioManagerF::_OffSound(bool On) {
    prefs().setInt(STR_sound, On ? 0 : 10);
    AudSrc_BTNClick->setVolume(On ? 1.0f : 0.0f);
}

void _AudioManagerF::_VolumeSet(float vol) {
    if (ks::AudioSystem* a = audio()) a->setListenerVolume(vol);
    prefs().setFloat(STR_volume, vol);
}

void _AudioManagerF::_AllGameSoundsOff() {
    if (ks::AudioSystem* a = audio()) a->setListenerPaused(true);
}

void _AudioManagerF::_AllGameSoundsOn() {
    if (ks::AudioSystem* a = audio()) a->setListenerPaused(false);
}

// Reads the store and no source, so it also answers on the placeholder, whose source handles are
// unset.
bool _AudioManagerF::getSoundOn() const {
    return settingOn(STR_sound);
}
bool _AudioManagerF::getMusicOn() const {
    return settingOn(STR_music);
}
float _AudioManagerF::getVolume() const {
    return prefs().getFloat(STR_volume, 1.0f);
}

void _AudioManagerF::describe(ks::TypeBuilder<_AudioManagerF>& t) {
    t.field("Music_MainMenu", &_AudioManagerF::Music_MainMenu);
    t.field("Music_Loading", &_AudioManagerF::Music_Loading);
    t.field("Music_GamePlay", &_AudioManagerF::Music_GamePlay);
    t.field("Music_selection", &_AudioManagerF::Music_selection);
    t.field("Music_BtnClick", &_AudioManagerF::Music_BtnClick);
    t.field("coincollect", &_AudioManagerF::coincollect);
    t.field("Levelpass", &_AudioManagerF::Levelpass);
    t.field("Levelfail", &_AudioManagerF::Levelfail);
    // The three sources are required because the methods above dereference them without a null
    // test.
    t.field("AudSrc_BGmusic", &_AudioManagerF::AudSrc_BGmusic).required();
    t.field("AudSrc_BTNClick", &_AudioManagerF::AudSrc_BTNClick).required();
    t.field("AudSrc_Extrasound", &_AudioManagerF::AudSrc_Extrasound).required();
    // The cast picks the int overload; the bare name would be ambiguous between the two.
    t.handler("_PlayBG_music", static_cast<void (_AudioManagerF::*)(int)>(&_AudioManagerF::_PlayBG_music));
    t.handler("_PlayBTN_music", &_AudioManagerF::_PlayBTN_music);
    t.handler("_OffMusic", &_AudioManagerF::_OffMusic);
    t.handler("_OffSound", &_AudioManagerF::_OffSound);
    t.handler("_VolumeSet", &_AudioManagerF::_VolumeSet);
    t.handler("_AllGameSoundsOff", &_AudioManagerF::_AllGameSoundsOff);
    t.handler("_AllGameSoundsOn", &_AudioManagerF::_AllGameSoundsOn);
    t.staticField("instance", &_AudioManagerF::instance);
}

KS_COMPONENT(_AudioManagerF) {
    _AudioManagerF::describe(t);
}

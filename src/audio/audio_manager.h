#pragma once

#include <memory>

#include "audio/music_duck.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scene/component_type.h"
#include "engine/sound/audio_clip.h"
#include "engine/sound/audio_source.h"

// The game's one audio manager: music per screen, the button click and one-shot effects on three
// sources, and the music and sound settings in the preference store. The first manager created keeps
// itself alive across scene loads; copies that later scenes bring along destroy themselves.
//
// Callers reach it through _Ins() and play only when it is present():
//     if (_AudioManagerF& am = _AudioManagerF::_Ins(); am.present()) am._PlayBTN_music();
class _AudioManagerF : public ks::Component {
public:
    enum class BGscreen { MainMenu = 0, Selection = 1, Gameplay = 2, loading = 3 };

    ks::AudioClipRef coincollect; // cash pickup
    ks::AudioClipRef Levelpass;   // level finish
    ks::AudioClipRef Levelfail;   // level failed

    // The registered manager while one is present; otherwise a placeholder attached to nothing, which
    // is never present. One placeholder serves every call until a real manager registers.
    static _AudioManagerF& _Ins();
    // Attached to a live scene object.
    bool present() const;

    void _PlayBG_music(BGscreen bGscreen);
    // The same for a button or a script, by the screen's number; a number that names no screen keeps
    // the clip the music source has.
    void _PlayBG_music(int bGscreen) { _PlayBG_music(static_cast<BGscreen>(bGscreen)); }
    void _PlayBTN_music();
    void _Play_extraMusics(const ks::AudioClipRef& PlayableClip);
    void _OffMusic(bool On);
    void _OffSound(bool On);
    void _VolumeSet(float vol);
    void _AllGameSoundsOff();
    void _AllGameSoundsOn();
    bool getSoundOn() const;
    bool getMusicOn() const;
    float getVolume() const;

    void onCreate() override;
    void onStart() override;
    // The mix of the frame: the music's duck under a sting, and the player's engine sound.
    void onLateUpdate() override;

    // Registration of the fields, private ones included.
    static void describe(ks::TypeBuilder<_AudioManagerF>& t);

private:
    static constexpr const char* STR_sound = "sounds";
    static constexpr const char* STR_music = "music";
    static constexpr const char* STR_volume = "MasterVolume";

    // The registered scene manager (empty while only a placeholder stands in), and the placeholder.
    static ks::Ref<_AudioManagerF> instance;
    static std::unique_ptr<_AudioManagerF> placeholder;

    // Cuts what the source plays, then plays `clip` on it unless the setting under `key` is off.
    void cutAndPlay(ks::AudioSource& source, const char* key, const ks::AudioClipRef& clip);

    ks::AudioClipRef Music_MainMenu;
    ks::AudioClipRef Music_Loading;
    ks::AudioClipRef Music_GamePlay;
    ks::AudioClipRef Music_selection;
    ks::AudioClipRef Music_BtnClick;
    ks::Ref<ks::AudioSource> AudSrc_BGmusic;
    ks::Ref<ks::AudioSource> AudSrc_BTNClick;
    ks::Ref<ks::AudioSource> AudSrc_Extrasound;

    MusicDuck duck_;
};

#include "frontend/main_menu.h"

#include <string>

#include "audio/audio_manager.h"
#include "frontend/audio_presence.h"
#include "frontend/drag_mouse_orbit_automated.h"
#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "progress/playerprefz.h"

void Mainmenu::click() {
    if (_AudioManagerF* audio = frontend::presentAudioManager()) audio->_PlayBTN_music();
}

void Mainmenu::onStart() {
    // Scaled clocks, such as the one behind the scene fade, stand still at a time scale of 0, so
    // normal speed is set first.
    engine().time().setTimeScale(1);
    if (_AudioManagerF* audio = frontend::presentAudioManager())
        audio->_PlayBG_music(_AudioManagerF::BGscreen::MainMenu);
    // The level selection's select button turns it on again.
    camrotate->setEnabled(false);
}

// Polls the stored cash instead of waiting for a change, so a purchase in the showroom reaches the
// labels by itself. An empty list is fine, but its entries are used without a null test.
void Mainmenu::onUpdate() {
    for (const ks::Ref<ks::Text>& label : _text)
        label->text = std::to_string(Playerprefz::getTotalCash());
}

void Mainmenu::playbutton() {
    lvl->setActive(true);
    MainMenu->setActive(false);
    click();
}

void Mainmenu::settingsbtn() {
    settings->setActive(true);
    MainMenu->setActive(false);
    click();
}

void Mainmenu::exitbtn() {
    exit->setActive(true); // over the main panel, which stays visible
    click();
}

void Mainmenu::exityes() {
    engine().app().quit();
    click();
}

void Mainmenu::exitno() {
    MainMenu->setActive(true);
    exit->setActive(false);
    click();
}

void Mainmenu::moregames() {
    Moregames->setActive(true);
    MainMenu->setActive(false);
    click();
}

void Mainmenu::rateus() {
    Rateus->setActive(true);
    MainMenu->setActive(false);
    click();
}

// Stores the mode before the level panel opens, so code that runs on its activation can already
// read the new choice. The number is stored as given, with no range check here.
void Mainmenu::ModeSelect(int mode) {
    Playerprefz::setCurrentMode(mode);
    lvl->setActive(true);
    ModeSelection->setActive(false);
}

void Mainmenu::OnRateus_Yes() {}

// This and the next two handlers return to the main panel without a click, unlike exitno.
void Mainmenu::nobtnrateus() {
    MainMenu->setActive(true);
    Rateus->setActive(false);
}

void Mainmenu::nobtnsettings() {
    MainMenu->setActive(true);
    settings->setActive(false);
}

void Mainmenu::nobtnmoregames() {
    MainMenu->setActive(true);
    Moregames->setActive(false);
}

void Mainmenu::onsound() {
    img_Sound->sprite = sprt_onsprite;
    if (_AudioManagerF* audio = frontend::presentAudioManager()) audio->_AllGameSoundsOn();
}

void Mainmenu::offsound() {
    img_Sound->sprite = sprt_offsprite;
    if (_AudioManagerF* audio = frontend::presentAudioManager()) audio->_AllGameSoundsOff();
}

// True goes with the on sprite here, false with the off sprite in offmusic. Neither touches
// musicon, so calling them directly does not move the toggle.
void Mainmenu::onmusic() {
    img_music->sprite = sprt_onsprite;
    if (_AudioManagerF* audio = frontend::presentAudioManager()) audio->_OffMusic(true);
}

void Mainmenu::offmusic() {
    img_music->sprite = sprt_offsprite;
    if (_AudioManagerF* audio = frontend::presentAudioManager()) audio->_OffMusic(false);
}

// The flag selects what the next press does: false runs offmusic and becomes true, then true runs
// onmusic and becomes false.
void Mainmenu::musiconoff() {
    if (musicon) {
        onmusic();
        musicon = false;
    } else {
        offmusic();
        musicon = true;
    }
}

void Mainmenu::soundonoff() {
    if (soundon) {
        onsound();
        soundon = false;
    } else {
        offsound();
        soundon = true;
    }
}

// Hides nothing, so the panel opens over the one showing and ok has just this panel to close.
void Mainmenu::PrivacyPolicybtn() {
    _Privacypnl->setActive(true);
}

void Mainmenu::ok() {
    _Privacypnl->setActive(false);
}

void Mainmenu::PrivacyPolicyYes() {
    // The panel stays open.
    if (ks::Application::isWebAddress(privacyPolicyUrl))
        engine().app().openUrl(privacyPolicyUrl);
    else
        engine().log().warning("Mainmenu: the privacy policy address \"" + privacyPolicyUrl +
                               "\" is not an http: or https: address; nothing opened");
}

// References marked required are dereferenced without a null test. The methods here do not touch
// carselection, but vehicleselectin hides it through its link to this component.
KS_COMPONENT(Mainmenu) {
    t.field("soundon", &Mainmenu::soundon);
    t.field("musicon", &Mainmenu::musicon);
    t.field("lvl", &Mainmenu::lvl).required();
    t.field("ModeSelection", &Mainmenu::ModeSelection).required();
    t.field("MainMenu", &Mainmenu::MainMenu).required();
    t.field("exit", &Mainmenu::exit).required();
    t.field("settings", &Mainmenu::settings).required();
    t.field("Moregames", &Mainmenu::Moregames).required();
    t.field("Rateus", &Mainmenu::Rateus).required();
    t.field("carselection", &Mainmenu::carselection).required();
    t.field("sprt_onsprite", &Mainmenu::sprt_onsprite);
    t.field("sprt_offsprite", &Mainmenu::sprt_offsprite);
    t.field("img_music", &Mainmenu::img_music).required();
    t.field("img_Sound", &Mainmenu::img_Sound).required();
    t.field("_text", &Mainmenu::_text);
    t.field("_Privacypnl", &Mainmenu::_Privacypnl).required();
    t.field("camrotate", &Mainmenu::camrotate).required();
    t.field("privacyPolicyUrl", &Mainmenu::privacyPolicyUrl);
    t.handler("playbutton", &Mainmenu::playbutton);
    t.handler("settingsbtn", &Mainmenu::settingsbtn);
    t.handler("exitbtn", &Mainmenu::exitbtn);
    t.handler("exityes", &Mainmenu::exityes).endsProgram();
    t.handler("exitno", &Mainmenu::exitno);
    t.handler("moregames", &Mainmenu::moregames);
    t.handler("rateus", &Mainmenu::rateus);
    t.handler("ModeSelect", &Mainmenu::ModeSelect);
    t.handler("OnRateus_Yes", &Mainmenu::OnRateus_Yes);
    t.handler("nobtnrateus", &Mainmenu::nobtnrateus);
    t.handler("nobtnsettings", &Mainmenu::nobtnsettings);
    t.handler("nobtnmoregames", &Mainmenu::nobtnmoregames);
    t.handler("onsound", &Mainmenu::onsound);
    t.handler("offsound", &Mainmenu::offsound);
    t.handler("onmusic", &Mainmenu::onmusic);
    t.handler("offmusic", &Mainmenu::offmusic);
    t.handler("musiconoff", &Mainmenu::musiconoff);
    t.handler("soundonoff", &Mainmenu::soundonoff);
    t.handler("PrivacyPolicybtn", &Mainmenu::PrivacyPolicybtn);
    t.handler("PrivacyPolicyYes", &Mainmenu::PrivacyPolicyYes);
    t.handler("ok", &Mainmenu::ok);
}

#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

class DragMouseOrbitAutomated;

// The driving game's menu: switches between its panels from button handlers (main, settings with the
// music and sound toggles, exit confirmation, more games, rate us, privacy, mode selection, level
// selection), holds the showroom panel and its orbit camera for the screens after it, and shows the
// cash total on its labels every frame.
//
// The toggles do not read the stored settings: `musicon` and `soundon` start false and are true while
// their toggle is in its off state, so the first press after the scene starts always switches off.
class Mainmenu : public ks::Component {
public:
    bool soundon = false; // kept by the component
    bool musicon = false; // kept by the component
    ks::Ref<ks::SceneObject> lvl;
    ks::Ref<ks::SceneObject> ModeSelection;
    ks::Ref<ks::SceneObject> MainMenu;
    ks::Ref<ks::SceneObject> exit;
    ks::Ref<ks::SceneObject> settings;
    ks::Ref<ks::SceneObject> Moregames;
    ks::Ref<ks::SceneObject> Rateus;
    ks::Ref<ks::SceneObject> carselection;
    std::string sprt_onsprite; // texture names
    std::string sprt_offsprite;
    ks::Ref<ks::UiImage> img_music;
    ks::Ref<ks::UiImage> img_Sound;
    std::vector<ks::Ref<ks::Text>> _text;
    ks::Ref<ks::SceneObject> _Privacypnl;
    ks::Ref<DragMouseOrbitAutomated> camrotate;
    // The studio's privacy-policy page; only an http: or https: address is ever opened.
    std::string privacyPolicyUrl;

    void onStart() override;
    void onUpdate() override;

    void playbutton();
    void settingsbtn();
    void exitbtn();
    void exityes();
    void exitno();
    void moregames();
    void rateus();
    void ModeSelect(int mode);
    void OnRateus_Yes();
    void nobtnrateus();
    void nobtnsettings();
    void nobtnmoregames();
    void onsound();
    void offsound();
    void onmusic();
    void offmusic();
    void musiconoff();
    void soundonoff();
    void PrivacyPolicybtn();
    void PrivacyPolicyYes();
    void ok();

private:
    static void click();
};

// The menu controller: its start step, the panels each handler shows and hides (and whether it clicks),
// the sound and music toggles with their inverted flags, the cash labels and the privacy page.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/frontend_fixture.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "progress/playerprefz.h"

namespace {

class MainMenuTest : public kstest::MenuFixture {};

// Names are relative to "Canvas/". The panel tests go through this whole list, so a handler that
// shows a panel it should leave alone is caught as well as one that forgets its own.
const std::vector<std::string> kPanels = {"Main", "Level", "Modes",   "Exit",    "Settings",
                                          "More", "Rate",  "Privacy", "Showroom"};

TEST_F(MainMenuTest, StartResumesTimeStartsTheMenuMusicAndSwitchesTheOrbitCameraOff) {
    // Loading with the time scale at zero makes the check below meaningful: 1 can only come from
    // the menu's start step.
    timeScaleAtLoad = 0; // arriving from a paused game
    start();
    EXPECT_FLOAT_EQ(engine->time().timeScale(), 1.0f);
    EXPECT_EQ(played(), std::vector<std::string>{"play music_menu"});
    EXPECT_FALSE(orbit().enabled());
    // Both flags are inverted: false stands for switched on, so the menu starts as if music and
    // sound were playing.
    EXPECT_FALSE(menu().musicon);
    EXPECT_FALSE(menu().soundon);
}

// One handler with the panels visible around its call. A panel that is missing from a list must be
// hidden at that point, so each list describes the complete state.
struct PanelCase {
    const char* handler;
    std::function<void(Mainmenu&)> call;
    std::vector<std::string> before; // panels shown first (the rest hidden)
    std::vector<std::string> after;  // panels shown afterwards
    bool clicks;
};

void PrintTo(const PanelCase& c, std::ostream* os) {
    *os << c.handler;
}

class MainMenuPanels : public MainMenuTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(MainMenuPanels, ShowAndHideTheirPanelsAndClickOnlyWhereTheyShould) {
    const PanelCase& c = GetParam();
    // Each handler runs with and without an audio manager. The panel changes must be the same in
    // both runs, and only the click depends on the manager.
    for (bool withAudio : {true, false}) {
        start(withAudio);
        // Everything is hidden first, so the result does not depend on which panels the scene or
        // the start step left open.
        for (const std::string& p : kPanels)
            at("Canvas/" + p).setActive(false);
        for (const std::string& p : c.before)
            at("Canvas/" + p).setActive(true);
        const int before = clicks();
        c.call(menu());
        for (const std::string& p : kPanels) {
            const bool expected = std::find(c.after.begin(), c.after.end(), p) != c.after.end();
            EXPECT_EQ(shown("Canvas/" + p), expected) << c.handler << ": " << p;
        }
        // The conditional operator binds more loosely than &&, so one click is expected only when
        // the manager is present and the handler is meant to click.
        EXPECT_EQ(clicks() - before, withAudio && c.clicks ? 1 : 0) << c.handler;
    }
}

// Exit and Privacy open on top of Main, which stays shown, while Settings, More and Rate replace
// it. The two "yes" handlers leave their own panel open. ModeSelect is wrapped in a lambda because
// it takes the mode as an argument and the table calls handlers without one.
INSTANTIATE_TEST_SUITE_P(
    Handlers, MainMenuPanels,
    ::testing::Values(
        PanelCase{"playbutton", &Mainmenu::playbutton, {"Main"}, {"Level"}, true},
        PanelCase{"settingsbtn", &Mainmenu::settingsbtn, {"Main"}, {"Settings"}, true},
        PanelCase{"exitbtn", &Mainmenu::exitbtn, {"Main"}, {"Main", "Exit"}, true},
        PanelCase{"exitno", &Mainmenu::exitno, {"Main", "Exit"}, {"Main"}, true},
        PanelCase{"moregames", &Mainmenu::moregames, {"Main"}, {"More"}, true},
        PanelCase{"rateus", &Mainmenu::rateus, {"Main"}, {"Rate"}, true},
        PanelCase{"nobtnrateus", &Mainmenu::nobtnrateus, {"Rate"}, {"Main"}, false},
        PanelCase{"nobtnsettings", &Mainmenu::nobtnsettings, {"Settings"}, {"Main"}, false},
        PanelCase{"nobtnmoregames", &Mainmenu::nobtnmoregames, {"More"}, {"Main"}, false},
        PanelCase{"OnRateus_Yes", &Mainmenu::OnRateus_Yes, {"Rate"}, {"Rate"}, false},
        PanelCase{"ModeSelect", [](Mainmenu& m) { m.ModeSelect(2); }, {"Modes"}, {"Level"}, false},
        PanelCase{"PrivacyPolicybtn", &Mainmenu::PrivacyPolicybtn, {"Main"}, {"Main", "Privacy"}, false},
        PanelCase{"ok", &Mainmenu::ok, {"Main", "Privacy"}, {"Main"}, false},
        PanelCase{"PrivacyPolicyYes", &Mainmenu::PrivacyPolicyYes, {"Privacy"}, {"Privacy"}, false}),
    [](const auto& info) { return std::string(info.param.handler); });

TEST_F(MainMenuTest, ModeSelectStoresTheModeItIsGiven) {
    start();
    menu().ModeSelect(3);
    // The fallback of -1 keeps a missing key from passing for a stored mode. Reading the value
    // through Playerprefz as well ties the raw key to the accessor used elsewhere.
    EXPECT_EQ(prefs().getInt("MODE_Current", -1), 3);
    EXPECT_EQ(Playerprefz::getCurrentMode(), 3);
}

TEST_F(MainMenuTest, ExitYesQuitsWithAClickOnlyWhenTheAudioManagerIsThere) {
    // Without the manager the quit request must still go through; only the click is left out.
    start(false);
    menu().exityes();
    EXPECT_TRUE(engine->app().quitRequested());
    EXPECT_EQ(clicks(), 0);
    start(true);
    menu().exityes();
    EXPECT_TRUE(engine->app().quitRequested());
    EXPECT_EQ(clicks(), 1);
}

// Each press of a toggle button: the stored music setting and the picture afterwards.
struct TogglePress {
    int music;
    const char* sprite;
};

TEST_F(MainMenuTest, TheMusicToggleFirstSwitchesOffWhateverIsStored) {
    // A stored 0 means music on and 10 means off. The first press goes by the flag, which starts
    // as false whatever is stored, so it always switches off. With 10 stored, the first press
    // writes 10 again and only the second one turns the music on.
    const std::vector<std::pair<int, std::vector<TogglePress>>> runs = {
        {0, {{10, "toggle_off"}, {0, "toggle_on"}, {10, "toggle_off"}}},  // stored on: off, on, off
        {10, {{10, "toggle_off"}, {0, "toggle_on"}, {10, "toggle_off"}}}, // stored off: stays off first
    };
    for (const auto& [stored, presses] : runs) {
        seededInts = {{"music", stored}};
        start();
        for (std::size_t i = 0; i < presses.size(); ++i) {
            menu().musiconoff();
            EXPECT_EQ(prefs().getInt("music", -1), presses[i].music)
                << "stored " << stored << ", press " << i;
            EXPECT_EQ(at("Canvas/Settings/Music").getComponent<ks::UiImage>()->sprite, presses[i].sprite);
            // Presses 0 and 2 switch off and press 1 switches on, so the inverted flag is true at
            // the even indices.
            EXPECT_EQ(menu().musicon, i % 2 == 0) << "true while the toggle is off";
        }
        EXPECT_EQ(clicks(), 0) << "the toggles play no click";
    }
}

// Unlike music, this toggle acts on the audio listener as a whole and leaves the prefs alone: the
// seeded "sounds" value must survive three presses, and no "music" key may appear as a side
// effect.
TEST_F(MainMenuTest, TheSoundToggleFirstPausesAllAudioAndStoresNothing) {
    for (int stored : {0, 10}) {
        seededInts = {{"sounds", stored}};
        start();
        auto& audio = *engine->subsystem<ks::AudioSystem>();
        const std::vector<std::pair<bool, const char*>> presses = {
            {true, "toggle_off"}, {false, "toggle_on"}, {true, "toggle_off"}};
        for (const auto& [paused, sprite] : presses) {
            menu().soundonoff();
            EXPECT_EQ(audio.listenerPaused(), paused);
            EXPECT_EQ(at("Canvas/Settings/Sound").getComponent<ks::UiImage>()->sprite, sprite);
        }
        EXPECT_EQ(prefs().getInt("sounds", -1), stored);
        EXPECT_FALSE(prefs().hasKey("music"));
    }
}

// The picture follows the toggle's own flag and needs no audio manager. Storing the music setting
// does depend on it, so no key is written here.
TEST_F(MainMenuTest, TogglesWithoutAnAudioManagerStillSwitchTheirPictures) {
    start(false);
    menu().musiconoff();
    menu().soundonoff();
    EXPECT_EQ(at("Canvas/Settings/Music").getComponent<ks::UiImage>()->sprite, "toggle_off");
    EXPECT_EQ(at("Canvas/Settings/Sound").getComponent<ks::UiImage>()->sprite, "toggle_off");
    EXPECT_FALSE(prefs().hasKey("music"));
}

TEST_F(MainMenuTest, EveryCashLabelShowsTheTotalAtTheNextFrame) {
    start();
    for (int cash : {450, 0, -20, 1234567}) {
        // Removing the total less the wanted amount leaves exactly the wanted amount. From 450 to
        // 0 it removes 450. From -20 to 1234567 it removes -1234587, which adds. Negative totals
        // must be shown with their sign.
        Playerprefz::RemoveinTotalCash(Playerprefz::getTotalCash() - cash);
        // The labels are refreshed by the frame and not by the change of cash itself, so one frame
        // has to pass before they are read.
        engine->frame(1.0 / 60);
        for (const char* label : {"Canvas/Cash", "Canvas/Cash2"})
            EXPECT_EQ(at(label).getComponent<ks::Text>()->text, std::to_string(cash)) << label;
    }
}

TEST_F(MainMenuTest, ThePrivacyPageOpensOnlyForAWebAddress) {
    const std::vector<std::pair<std::string, bool>> cases = {{"https://studio.example/privacy", true},
                                                             {"http://studio.example/p", true},
                                                             {"file:///etc/passwd", false},
                                                             {"javascript:alert(1)", false},
                                                             {"", false}};
    for (const auto& [url, opens] : cases) {
        // The scene is started afresh for each address, and the address is set before the panel
        // opens. The handler must accept both http and https and ignore other schemes without
        // opening anything.
        start();
        menu().privacyPolicyUrl = url;
        menu().PrivacyPolicybtn();
        menu().PrivacyPolicyYes();
        EXPECT_EQ(engine->app().openedUrls().size(), opens ? 1u : 0u) << url;
        if (opens) {
            EXPECT_EQ(engine->app().openedUrls().front(), url);
        }
        EXPECT_TRUE(shown("Canvas/Privacy")) << "the panel stays open";
    }
}

} // namespace

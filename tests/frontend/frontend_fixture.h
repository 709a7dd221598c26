#pragma once

// A menu scene cut down to what the menu, level selection and showroom touch: their panels, ten level
// buttons in a horizontal scroll list, five display models, the orbit camera and, when asked for, the
// audio manager. The scene is built as JSON so each test can change one field and show one fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontend/drag_mouse_orbit_automated.h"
#include "frontend/lvlselection.h"
#include "frontend/main_menu.h"
#include "frontend/vehicleselectin.h"
#include "engine/sound/audio_system.h"
#include "support/test_engine.h"

namespace kstest {

using nlohmann::json;

// The level list's geometry: button k's centre sits padding + k * (width + spacing) + width / 2 from the
// content's left edge. The snap puts that centre at the scroll view's origin, its left edge, so the
// content ends at minus that distance. The buttons are placed by their own fields, as in the game's menu:
// the level panel is hidden when the scene starts, so no layout pass has run before the first snap.
constexpr int kLevels = 10;
constexpr float kPadding = 10, kButtonWidth = 100, kSpacing = 20;
inline float snapX(int k) {
    return -(kPadding + static_cast<float>(k) * (kButtonWidth + kSpacing) + kButtonWidth / 2);
}
const ks::Vector2 kContentStart{37, 15}; // where the scene puts the list

inline json rect(json fields) {
    return {{"type", "RectTransform"}, {"fields", std::move(fields)}};
}
inline json panel(const std::string& name, bool active, json children = json::array()) {
    return {{"name", name},
            {"active", active},
            {"components", {rect({{"sizeDelta", {400, 300}}})}},
            {"children", std::move(children)}};
}
inline json withComponents(const std::string& name, json components, bool active = true) {
    return {{"name", name}, {"active", active}, {"components", std::move(components)}};
}

inline json audioManager() {
    auto source = [](const char* name, bool loop) {
        return withComponents(name, {{{"type", "AudioSource"}, {"fields", {{"loop", loop}}}}});
    };
    return {{"name", "AudioManager"},
            {"components",
             {{{"type", "_AudioManagerF"},
               {"fields",
                {{"Music_MainMenu", "music_menu"},
                 {"Music_Loading", "music_loading"},
                 {"Music_GamePlay", "music_gameplay"},
                 {"Music_selection", "music_menu"},
                 {"Music_BtnClick", "click"},
                 {"AudSrc_BGmusic", "AudioManager/Music"},
                 {"AudSrc_BTNClick", "AudioManager/Click"},
                 {"AudSrc_Extrasound", "AudioManager/Effects"}}}}}},
            {"children", {source("Music", true), source("Click", false), source("Effects", false)}}};
}

inline json menuScene(bool withAudio) {
    json levels = json::array();
    json levelPaths = json::array();
    for (int i = 0; i < kLevels; ++i) {
        const std::string name = "L" + std::to_string(i);
        levels.push_back(
            {{"name", name},
             {"components",
              {rect({{"anchorMin", {0, 0.5}},
                     {"anchorMax", {0, 0.5}},
                     {"anchoredPosition", {-snapX(i), 0}},
                     {"sizeDelta", {kButtonWidth, 100}}}),
               {{"type", "Image"}},
               {{"type", "Button"},
                {"fields",
                 {{"interactable", false},
                  {"onClick",
                   {{{"target", "Menu"}, {"handler", "lvlselection.OnLvlClick"}, {"arg", i}}}}}}}}},
             {"children",
              {withComponents("Number", {{{"type", "Text"}, {"fields", {{"text", std::to_string(i + 1)}}}}}),
               withComponents("Lock", {{{"type", "Image"}, {"fields", {{"sprite", "lock"}}}}})}}});
        levelPaths.push_back("Canvas/Level/Scroll/Content/" + name);
    }
    const float contentWidth = 2 * kPadding + kLevels * kButtonWidth + (kLevels - 1) * kSpacing;
    json content = {{"name", "Content"},
                    {"components",
                     {rect({{"anchorMin", {0, 0.5}},
                            {"anchorMax", {0, 0.5}},
                            {"pivot", {0, 0.5}},
                            {"anchoredPosition", {kContentStart.x, kContentStart.y}},
                            {"sizeDelta", {contentWidth, 120}}})}},
                    {"children", levels}};
    // Unrestricted: the list stays exactly where the snap puts it.
    json scroll = {
        {"name", "Scroll"},
        {"components",
         {rect({{"pivot", {0, 0.5}}, {"anchoredPosition", {-300, 0}}, {"sizeDelta", {600, 140}}}),
          {{"type", "ScrollRect"},
           {"fields",
            {{"content", "Canvas/Level/Scroll/Content"}, {"vertical", false}, {"movementType", 0}}}}}},
        {"children", {content}}};
    json canvas = {
        {"name", "Canvas"},
        {"components", {{{"type", "Canvas"}}}},
        {"children",
         {panel("Main", true), panel("Level", false, {scroll, panel("Select", true)}), panel("Modes", false),
          panel("Exit", false),
          panel("Settings", false,
                {withComponents("Music", {{{"type", "Image"}, {"fields", {{"sprite", "toggle_on"}}}}}),
                 withComponents("Sound", {{{"type", "Image"}, {"fields", {{"sprite", "toggle_on"}}}}})}),
          panel("More", false), panel("Rate", false), panel("Privacy", false),
          panel("Showroom", false,
                {panel("Buy", true), panel("Drive", true), panel("NoCash", false), panel("Loading", false),
                 withComponents("Price", {{{"type", "Text"}}})}),
          withComponents("Cash", {{{"type", "Text"}}}), withComponents("Cash2", {{{"type", "Text"}}})}}};
    json models = {{"name", "Models"}, {"children", json::array()}};
    json modelPaths = json::array();
    for (int i = 0; i < 5; ++i) {
        models["children"].push_back({{"name", "M" + std::to_string(i)}});
        modelPaths.push_back("Models/M" + std::to_string(i));
    }
    json menu = {{"name", "Menu"},
                 {"components",
                  {{{"type", "Mainmenu"},
                    {"fields",
                     {{"lvl", "Canvas/Level"},
                      {"ModeSelection", "Canvas/Modes"},
                      {"MainMenu", "Canvas/Main"},
                      {"exit", "Canvas/Exit"},
                      {"settings", "Canvas/Settings"},
                      {"Moregames", "Canvas/More"},
                      {"Rateus", "Canvas/Rate"},
                      {"carselection", "Canvas/Showroom"},
                      {"sprt_onsprite", "toggle_on"},
                      {"sprt_offsprite", "toggle_off"},
                      {"img_music", "Canvas/Settings/Music"},
                      {"img_Sound", "Canvas/Settings/Sound"},
                      {"_text", {"Canvas/Cash", "Canvas/Cash2"}},
                      {"_Privacypnl", "Canvas/Privacy"},
                      {"camrotate", "Main Camera"},
                      {"privacyPolicyUrl", "https://studio.example/privacy"}}}},
                   {{"type", "lvlselection"},
                    {"fields",
                     {{"levels", levelPaths},
                      {"selectbutton", "Canvas/Level/Select"},
                      {"scrollRect", "Canvas/Level/Scroll"}}}},
                   {{"type", "vehicleselectin"},
                    {"fields",
                     {{"models", modelPaths},
                      {"prices", {0, 200, 300, 400, 500}},
                      {"PurchasedBTN", "Canvas/Showroom/Buy"},
                      {"selectBtn", "Canvas/Showroom/Drive"},
                      {"CarPrice", "Canvas/Showroom/Price"},
                      {"_LoadingScreen", "Canvas/Showroom/Loading"},
                      {"_nocoinpanel", "Canvas/Showroom/NoCash"}}}}}}};
    json camera = {
        {"name", "Main Camera"},
        {"tag", "MainCamera"},
        {"position", {0, 2, -5}},
        {"components",
         {{{"type", "Camera"}}, {{"type", "DragMouseOrbitAutomated"}, {"fields", {{"target", "Target"}}}}}}};
    json objects = {camera, {{"name", "Target"}, {"position", {0, 1, 0}}}, models, menu, canvas};
    if (withAudio) objects.push_back(audioManager());
    return {{"objects", objects}};
}

// An engine on a temporary assets folder that sees the game's sounds, with the menu scene and an empty
// "Gameplay" scene for the showroom to load.
class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory_symlink(std::filesystem::path(KS_SOURCE_ASSETS) / "sounds",
                                                  assets.dir() / "sounds");
        assets.scene("Gameplay", "[]");
    }

    // Writes the scene, loads it and runs the frame in which the start steps run.
    void start(const json& scene, bool startFrame = true) {
        assets.write("scenes/Menu.json", scene.dump());
        engine.reset();
        engine = makeEngine(assets);
        for (const auto& [key, value] : seededInts)
            engine->prefs().setInt(key, value);
        if (timeScaleAtLoad) engine->time().setTimeScale(*timeScaleAtLoad);
        ASSERT_EQ(load(*engine, "Menu"), "");
        if (startFrame) engine->frame(1.0 / 60);
    }
    void start(bool withAudio = true) { start(menuScene(withAudio)); }

    ks::SceneObject& at(const std::string& path) const {
        ks::SceneObject* o = engine->findByPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    bool shown(const std::string& path) const { return at(path).activeSelf(); }
    Mainmenu& menu() const { return *at("Menu").getComponent<Mainmenu>(); }
    lvlselection& levels() const { return *at("Menu").getComponent<lvlselection>(); }
    vehicleselectin& showroom() const { return *at("Menu").getComponent<vehicleselectin>(); }
    DragMouseOrbitAutomated& orbit() const {
        return *at("Main Camera").getComponent<DragMouseOrbitAutomated>();
    }
    ks::PrefStore& prefs() const { return engine->prefs(); }

    // How many button clicks the audio service has played so far.
    int clicks() const {
        int n = 0;
        for (const auto& s : engine->subsystem<ks::AudioSystem>()->sounds())
            n += s.clip == "click" && s.event == "play";
        return n;
    }
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (const auto& s : engine->subsystem<ks::AudioSystem>()->sounds())
            out.push_back(s.event + " " + s.clip);
        return out;
    }

    TempAssets assets;
    std::unique_ptr<ks::Engine> engine;
    std::vector<std::pair<std::string, int>> seededInts;
    std::optional<float> timeScaleAtLoad;
};

} // namespace kstest

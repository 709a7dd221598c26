#pragma once

// A throw-away assets folder that sees the game's sounds, the audio manager object as the game's scenes
// hold it, and what the audio service recorded.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sound/audio_system.h"
#include "support/test_engine.h"

namespace kstest {

inline void linkSounds(const TempAssets& assets) {
    std::filesystem::create_directory_symlink(std::filesystem::path(KS_SOURCE_ASSETS) / "sounds",
                                              assets.dir() / "sounds");
}

// The manager on its own root with its three sources on children, as scene JSON (one object).
inline std::string audioManagerObject(const std::string& name = "AudioManager") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "_AudioManagerF", "fields": {
        "Music_MainMenu": "music_menu", "Music_Loading": "music_loading", "Music_GamePlay": "music_gameplay",
        "Music_selection": "music_menu", "Music_BtnClick": "click", "coincollect": "cash",
        "Levelpass": "level_pass", "Levelfail": "level_fail",
        "AudSrc_BGmusic": ")" +
           name + R"(/Music", "AudSrc_BTNClick": ")" + name + R"(/Click",
        "AudSrc_Extrasound": ")" +
           name + R"(/Effects"}}],
      "children": [
        {"name": "Music", "components": [{"type": "AudioSource", "fields": {"loop": true}}]},
        {"name": "Click", "components": [{"type": "AudioSource"}]},
        {"name": "Effects", "components": [{"type": "AudioSource", "fields": {"volume": 0.8}}]}]})";
}

// "source event clip" for every sound recorded since `from`, e.g. "AudioManager/Click play click".
inline std::vector<std::string> soundsSince(ks::Engine& e, std::size_t from = 0) {
    std::vector<std::string> out;
    const auto& all = e.subsystem<ks::AudioSystem>()->sounds();
    for (std::size_t i = from; i < all.size(); ++i)
        out.push_back(all[i].source + " " + all[i].event + " " + all[i].clip);
    return out;
}

inline std::size_t soundCount(ks::Engine& e) {
    return e.subsystem<ks::AudioSystem>()->sounds().size();
}

} // namespace kstest

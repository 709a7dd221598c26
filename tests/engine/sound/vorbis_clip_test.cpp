// Ogg Vorbis clips: the shipped music decodes whole, to the length and level it was made at; a damaged
// file gets one line naming it; and a clip name finds the Ogg before the WAV.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/sound/audio_device.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSounds = fs::path(KS_SOURCE_ASSETS) / "sounds";

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(VorbisClip, ShippedMusicDecodesWholeAtItsLengthAndLevel) {
    std::string error;
    auto clip = ks::loadOggVorbis(kSounds / "music_menu.ogg", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "music_menu");
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_EQ(clip->channels, 2);
    // scripts/gen_sounds.py makes the menu loop 8 bars at 100 beats a minute: 19.2 s, to the sample, so
    // that it loops without a gap or a jump.
    EXPECT_EQ(clip->samples.size(), 846720u * 2);
    double sum = 0;
    for (float s : clip->samples)
        sum += double(s) * s;
    const double rmsDb = 10 * std::log10(sum / double(clip->samples.size()));
    EXPECT_NEAR(rmsDb, -20.0, 1.5) << "the music is mixed at -20 dBFS RMS";
}

TEST(VorbisClip, DamagedFilesGetOneLineNamingThem) {
    kstest::TempAssets dir;
    const std::string ogg = bytesOf(kSounds / "level_pass.ogg");
    ASSERT_GT(ogg.size(), 8000u);
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"empty.ogg", "", "not an Ogg file"},
        {"wav.ogg", bytesOf(kSounds / "click.wav"), "not an Ogg file"},
        {"headers.ogg", ogg.substr(0, 200), "byte 0"},
        {"garbled.ogg", ogg.substr(0, 4000) + std::string(4000, '\x5a'), ""},
    };
    for (const Case& c : cases) {
        dir.write(c.name, c.bytes);
        std::string error;
        auto clip = ks::loadOggVorbis(dir.dir() / c.name, error);
        if (std::string(c.name) == "garbled.ogg" && clip) {
            // A decoder may keep the sound before the damage; it must never give more than was there.
            EXPECT_LT(clip->length(), 2.7f) << c.name;
            continue;
        }
        EXPECT_FALSE(clip) << c.name;
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(ks::loadOggVorbis(dir.dir() / "missing.ogg", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST(VorbisClip, AClipNameFindsTheOggBeforeTheWav) {
    kstest::TempAssets dir;
    dir.write("sounds/both.ogg", bytesOf(kSounds / "level_pass.ogg"));
    dir.write("sounds/both.wav", bytesOf(kSounds / "click.wav"));
    dir.write("sounds/only.wav", bytesOf(kSounds / "click.wav"));
    std::string error;
    auto both = ks::loadClip(dir.dir() / "sounds", "both", error);
    ASSERT_TRUE(both) << error;
    EXPECT_GT(both->length(), 2.0f) << "the Ogg (the level-pass sting), not the click";
    auto only = ks::loadClip(dir.dir() / "sounds", "only", error);
    ASSERT_TRUE(only) << error;
    EXPECT_LT(only->length(), 0.2f);
    EXPECT_FALSE(ks::loadClip(dir.dir() / "sounds", "neither", error));
    EXPECT_NE(error.find("neither.wav"), std::string::npos) << error;
}

} // namespace

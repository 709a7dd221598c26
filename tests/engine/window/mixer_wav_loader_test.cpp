#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <unistd.h>

#include "engine/sound/audio_device.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

std::string u16(uint16_t v) {
    return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
}
std::string u32(uint32_t v) {
    return u16(static_cast<uint16_t>(v & 0xffff)) + u16(static_cast<uint16_t>(v >> 16));
}

std::string chunk(const std::string& id, const std::string& body) {
    std::string out = id + u32(static_cast<uint32_t>(body.size())) + body;
    if (body.size() % 2) out += '\0';
    return out;
}

std::string fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1) {
    const uint16_t align =
        blockAlign < 0 ? static_cast<uint16_t>(channels * bits / 8) : static_cast<uint16_t>(blockAlign);
    return chunk("fmt ", u16(tag) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits));
}

// The extensible header: the real encoding sits in the first bytes of the sub-format GUID.
std::string fmtExtensible(uint16_t subFormat, uint16_t channels, uint32_t rate, uint16_t bits) {
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    std::string body = u16(0xFFFE) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits);
    body += u16(22) + u16(bits) + u32(channels == 2 ? 3 : 4) + u16(subFormat) +
            std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return chunk("fmt ", body);
}

std::string riff(const std::string& chunks) {
    return "RIFF" + u32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

std::string s16(std::initializer_list<int16_t> values) {
    std::string out;
    for (int16_t v : values)
        out += u16(static_cast<uint16_t>(v));
    return out;
}

std::string f32(std::initializer_list<float> values) {
    std::string out;
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        out += u32(bits);
    }
    return out;
}

class WavFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ks_wav_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    fs::path dir_;
};

TEST_F(WavFiles, DecodesEachSupportedEncoding) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* label;
        std::string bytes;
        int rate, channels;
        std::vector<float> samples;
    };
    const Case cases[] = {
        {"pcm8_mono",
         riff(fmt(1, 1, 22050, 8) + chunk("data", std::string("\x00\x80\xff", 3))),
         22050,
         1,
         {-1.0f, 0.0f, 127.0f / 128.0f}},
        {"pcm16_stereo",
         riff(fmt(1, 2, 44100, 16) + chunk("data", s16({-32768, 16384, 32767, 0}))),
         44100,
         2,
         {-1.0f, 0.5f, 32767.0f / 32768.0f, 0.0f}},
        // Out-of-range and non-finite floats would wreck the mix, so they are clamped and zeroed.
        {"float_mono",
         riff(fmt(3, 1, 48000, 32) + chunk("data", f32({0.25f, -2.0f, nan}))),
         48000,
         1,
         {0.25f, -1.0f, 0.0f}},
        {"extensible_pcm16",
         riff(fmtExtensible(1, 1, 44100, 16) + chunk("data", s16({-16384}))),
         44100,
         1,
         {-0.5f}},
        // An odd-sized chunk is padded to even length; the reader must step over the pad byte.
        {"odd_chunk_before_data",
         riff(fmt(1, 1, 44100, 16) + chunk("LIST", "abc") + chunk("data", s16({8192, -8192}))),
         44100,
         1,
         {0.25f, -0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error = "stale";
        const auto clip = loadWav(write(std::string(c.label) + ".wav", c.bytes), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(clip->name, c.label);
        EXPECT_EQ(clip->sampleRate, c.rate);
        EXPECT_EQ(clip->channels, c.channels);
        ASSERT_EQ(clip->samples.size(), c.samples.size());
        for (size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_FLOAT_EQ(clip->samples[i], c.samples[i]) << i;
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.samples.size() / c.channels) / c.rate);
    }
}

TEST_F(WavFiles, RejectsMalformedFilesWithOneLineNamingFileAndPlace) {
    const std::string good16 = fmt(1, 1, 44100, 16);
    struct Case {
        const char* label;
        std::string bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"empty", "", "byte 0: 0 bytes is too short"},
        {"garbage", "this is plainly not a sound file at all", "byte 0: not a RIFF/WAVE file"},
        {"header_only", riff(""), "no fmt chunk"},
        {"no_data", riff(good16), "no data chunk"},
        {"cut_chunk_header", riff(good16 + "dat"), "byte 36: truncated chunk header"},
        {"short_fmt", riff(chunk("fmt ", "12345678") + chunk("data", s16({1}))),
         "byte 12: fmt chunk of 8 bytes"},
        {"adpcm", riff(fmt(2, 1, 44100, 4) + chunk("data", "ab")), "unsupported encoding (format 2, 4 bits)"},
        {"pcm24", riff(fmt(1, 1, 44100, 24) + chunk("data", "abc")),
         "unsupported encoding (format 1, 24 bits)"},
        {"float64", riff(fmt(3, 1, 44100, 64) + chunk("data", "abcdefgh")),
         "unsupported encoding (format 3, 64"},
        {"three_channels", riff(fmt(1, 3, 44100, 16) + chunk("data", s16({1, 2, 3}))), "channel count 3"},
        {"zero_rate", riff(fmt(1, 1, 0, 16) + chunk("data", s16({1}))), "implausible sample rate 0"},
        {"bad_block_align", riff(fmt(1, 2, 44100, 16, 2) + chunk("data", s16({1, 2}))), "block align 2"},
        {"empty_data", riff(good16 + chunk("data", "")), "byte 36: data chunk holds no samples"},
        {"partial_frame", riff(fmt(1, 2, 44100, 16) + chunk("data", s16({1, 2, 3}))),
         "not a whole number of 4-byte"},
        {"data_cut_short", riff(good16) + "data" + u32(1000) + s16({1, 2, 3, 4, 5}),
         "byte 36: 'data' chunk claims 1000 bytes but only 10 follow"},
        {"size_near_overflow", riff(good16) + "data" + u32(0xFFFFFFFF) + s16({1}), "claims 4294967295 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path p = write(std::string(c.label) + ".wav", c.bytes);
        std::string error;
        EXPECT_FALSE(loadWav(p, error));
        EXPECT_EQ(error.rfind(p.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST_F(WavFiles, ReportsAMissingFile) {
    std::string error;
    EXPECT_FALSE(loadWav(dir_ / "nowhere.wav", error));
    EXPECT_NE(error.find("nowhere.wav: cannot open the file"), std::string::npos) << error;
}

TEST_F(WavFiles, RejectsATruncatedShippedSound) {
    std::ifstream in(fs::path(KS_SOURCE_ASSETS) / "sounds" / "coin.wav", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4000u);
    std::string error;
    EXPECT_FALSE(loadWav(write("coin_cut.wav", bytes.substr(0, 4000)), error));
    EXPECT_NE(error.find("coin_cut.wav: byte 36: 'data' chunk claims"), std::string::npos) << error;
}

// The largest jump from the clip's end back to its start, measured as the error of predicting the next
// sample from the two before; a click at the loop point shows as an error far above the clip's own.
bool seamIsSmooth(const ClipData& clip, int channel, std::string& detail) {
    const size_t ch = static_cast<size_t>(clip.channels);
    const size_t n = clip.samples.size() / ch;
    auto x = [&](size_t i) { return clip.samples[(i % n) * ch + static_cast<size_t>(channel)]; };
    auto err = [&](size_t i) { return std::fabs(x(i + 1) - 2.0f * x(i) + x(i + n - 1)); };
    std::vector<float> inner;
    for (size_t i = 1; i + 1 < n; ++i)
        inner.push_back(err(i));
    const size_t p99 = inner.size() * 99 / 100;
    std::nth_element(inner.begin(), inner.begin() + static_cast<std::ptrdiff_t>(p99), inner.end());
    const float seam = std::max(err(n - 1), err(0));
    detail = "seam " + std::to_string(seam) + " vs 99th percentile " + std::to_string(inner[p99]);
    return seam <= inner[p99];
}

TEST(ShippedSounds, EveryFileLoadsWithTheShapeItsUseNeeds) {
    const std::set<std::string> required = {
        "music_menu",  "music_loading",  "music_gameplay", "music_td",          "click",       "coin",
        "cash",        "level_pass",     "level_fail",     "engine_loop",       "horn",        "crash",
        "turret_shot", "missile",        "laser_loop",     "explosion",         "enemy_death", "build",
        "sell",        "countdown_tick", "door",           "forklift_hydraulic"};
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(fs::path(KS_SOURCE_ASSETS) / "sounds")) {
        // Music and long effects ship as Ogg Vorbis, the rest as WAV; each is held to the same shape.
        const bool ogg = entry.path().extension() == ".ogg";
        if (!ogg && entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().string());
        std::string error;
        const auto clip = ogg ? loadOggVorbis(entry.path(), error) : loadWav(entry.path(), error);
        ASSERT_TRUE(clip) << error;
        found.insert(clip->name);
        EXPECT_EQ(clip->sampleRate, 44100);
        float peak = 0;
        for (float s : clip->samples)
            peak = std::max(peak, std::fabs(s));
        EXPECT_LT(peak, 0.999f) << "clipped";
        const bool music = clip->name.rfind("music_", 0) == 0;
        if (music) {
            // The loops are set by loudness: -20 dBFS RMS, under the effects played over them.
            double sum = 0;
            for (float s : clip->samples)
                sum += static_cast<double>(s) * s;
            const double rmsDb = 10.0 * std::log10(sum / static_cast<double>(clip->samples.size()));
            EXPECT_NEAR(rmsDb, -20.0, 0.5) << "music loudness";
        } else {
            EXPECT_GT(peak, 0.25f) << "too quiet";
        }
        const bool loops = music || clip->name.ends_with("_loop");
        if (music) {
            EXPECT_EQ(clip->channels, 2);
            EXPECT_GE(clip->length(), 16.0f);
            EXPECT_LE(clip->length(), 30.0f);
        } else {
            EXPECT_EQ(clip->channels, 1);
            EXPECT_LT(clip->length(), 3.0f);
        }
        if (loops) {
            for (int c = 0; c < clip->channels; ++c) {
                std::string detail;
                EXPECT_TRUE(seamIsSmooth(*clip, c, detail)) << "channel " << c << ": " << detail;
            }
        } else {
            // One-shots must fade to silence, or they would end on a click.
            EXPECT_LT(std::fabs(clip->samples.back()), 0.01f);
            EXPECT_LT(std::fabs(clip->samples.front()), 0.05f);
        }
    }
    for (const auto& name : required)
        EXPECT_TRUE(found.count(name)) << name << " (.ogg or .wav) missing";
}

} // namespace
} // namespace ks

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <unistd.h>

#include "backends/sdl/sdl_mixer_device.h"
#include "support/scoped_env.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr size_t kBytesPerSecond = 44100 * 4;
// What may still carry sound after a change: the stdio buffer between the driver and the file, plus
// the buffer that was being mixed at that moment (1024 frames), with room to spare.
constexpr size_t kSlackBytes = 16384 + 4096 * 2;

ClipData tone(const std::string& name, float seconds, float hz, int rate = 44100) {
    ClipData clip{name, rate, 1, {}};
    const size_t n = static_cast<size_t>(seconds * static_cast<float>(rate));
    for (size_t i = 0; i < n; ++i)
        clip.samples.push_back(0.5f *
                               std::sin(6.2831853f * hz * static_cast<float>(i) / static_cast<float>(rate)));
    return clip;
}

struct Stereo {
    std::vector<float> left, right;
};

float rms(const std::vector<float>& x, size_t from, size_t to) {
    to = std::min(to, x.size());
    if (from >= to) return 0.0f;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

float peak(const std::vector<float>& x, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < std::min(to, x.size()); ++i)
        p = std::max(p, std::fabs(x[i]));
    return p;
}

// Opens the mixer on SDL's "disk" driver, which writes what would reach the speakers into a raw file
// (16-bit stereo), paced in real time.
class MixerRecording : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_'); // parameterised names hold a slash
        file_ = fs::temp_directory_path() / ("ks_mixer_" + std::to_string(::getpid()) + "_" + name + ".raw");
        audioDriver_.set("disk");
        diskFile_.set(file_.string());
        std::string error;
        device_ = SdlMixerDevice::open(error);
        ASSERT_TRUE(device_) << error;
    }
    void TearDown() override {
        device_.reset();
        fs::remove(file_);
    }

    size_t recordedBytes() const {
        std::error_code ec;
        const auto size = fs::file_size(file_, ec);
        return ec ? 0 : static_cast<size_t>(size);
    }

    // Where the recording is sure to hold what was started before this call, in bytes.
    size_t settled() const { return (recordedBytes() + kSlackBytes) / 4 * 4; }

    // Waits (up to a generous deadline) until the recording holds at least `bytes`.
    void waitForRecording(size_t bytes) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (recordedBytes() < bytes && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        ASSERT_GE(recordedBytes(), bytes) << "the disk driver stopped writing";
    }

    bool waitUntilStopped(int voice) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (device_->isPlaying(voice) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        return !device_->isPlaying(voice);
    }

    // Closes the device, which flushes the file, and returns the recording in frames.
    Stereo finish() {
        device_.reset();
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Stereo out;
        for (size_t i = 0; i + 3 < raw.size(); i += 4) {
            int16_t l, r;
            std::memcpy(&l, raw.data() + i, 2);
            std::memcpy(&r, raw.data() + i + 2, 2);
            out.left.push_back(l / 32768.0f);
            out.right.push_back(r / 32768.0f);
        }
        return out;
    }

    fs::path file_;
    std::unique_ptr<SdlMixerDevice> device_;
    // Other tests in this program may open real audio.
    kstest::ScopedEnv audioDriver_{"SDL_AUDIODRIVER"}, diskFile_{"SDL_DISKAUDIOFILE"};
};

TEST_F(MixerRecording, PlayingMusicRecordsSoundOnBothSides) {
    std::string error;
    const auto music = loadClip(fs::path(KS_SOURCE_ASSETS) / "sounds", "music_menu", error);
    ASSERT_TRUE(music) << error;
    const int voice = device_->createVoice();
    device_->play(voice, *music, true, 1.0f, 0.0f);
    EXPECT_TRUE(device_->isPlaying(voice));
    const size_t from = settled();
    waitForRecording(from + kBytesPerSecond / 2);
    const Stereo rec = finish();
    EXPECT_GT(rms(rec.left, from / 4, rec.left.size()), 0.05f);
    EXPECT_GT(rms(rec.right, from / 4, rec.right.size()), 0.05f);
}

struct Silencer {
    const char* label;
    std::function<void(SdlMixerDevice&, int voice)> apply;
    bool stillPlaying;
};

void PrintTo(const Silencer& s, std::ostream* os) {
    *os << s.label;
}

class SilencedVoice : public MixerRecording, public ::testing::WithParamInterface<Silencer> {};

TEST_P(SilencedVoice, GoesQuietFromThatMomentOn) {
    const int voice = device_->createVoice();
    device_->play(voice, tone("hum", 0.5f, 440.0f), true, 1.0f, 0.0f);
    const size_t from = settled();
    waitForRecording(from + kBytesPerSecond / 4);
    const size_t mark = recordedBytes();
    GetParam().apply(*device_, voice);
    EXPECT_EQ(device_->isPlaying(voice), GetParam().stillPlaying);
    waitForRecording(mark + kSlackBytes + kBytesPerSecond / 4);
    const Stereo rec = finish();
    const size_t after = (mark + kSlackBytes) / 4;
    EXPECT_GT(rms(rec.left, from / 4, mark / 4), 0.1f) << "nothing played before the change";
    EXPECT_EQ(peak(rec.left, after, rec.left.size()), 0.0f);
    EXPECT_EQ(peak(rec.right, after, rec.right.size()), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Mixer, SilencedVoice,
    ::testing::Values(
        Silencer{"pause", [](SdlMixerDevice& d, int) { d.setPaused(true); }, true},
        Silencer{"master_volume_zero", [](SdlMixerDevice& d, int) { d.setMasterVolume(0.0f); }, true},
        Silencer{"voice_volume_zero", [](SdlMixerDevice& d, int v) { d.setVolume(v, 0.0f); }, true},
        Silencer{"stop", [](SdlMixerDevice& d, int v) { d.stop(v); }, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(MixerRecording, PlayWhilePausedWaitsForResume) {
    device_->setPaused(true);
    const int voice = device_->createVoice();
    device_->play(voice, tone("hum", 0.5f, 440.0f), true, 1.0f, 0.0f);
    waitForRecording(settled() + kBytesPerSecond / 4);
    const size_t mark = recordedBytes();
    device_->setPaused(false);
    const size_t resumed = settled();
    waitForRecording(resumed + kBytesPerSecond / 4);
    const Stereo rec = finish();
    EXPECT_EQ(peak(rec.left, 0, mark / 4), 0.0f) << "sound leaked out while paused";
    EXPECT_GT(rms(rec.left, resumed / 4, rec.left.size()), 0.1f) << "no sound after resume";
}

TEST_F(MixerRecording, PanPutsAMonoClipOnOneSide) {
    for (float pan : {-1.0f, 1.0f}) {
        SCOPED_TRACE(pan);
        if (!device_) {
            std::string error;
            device_ = SdlMixerDevice::open(error);
            ASSERT_TRUE(device_) << error;
        }
        const int voice = device_->createVoice();
        device_->play(voice, tone("hum", 0.5f, 440.0f), true, 1.0f, pan);
        const size_t from = settled();
        waitForRecording(from + kBytesPerSecond / 4);
        const Stereo rec = finish();
        const auto& loud = pan < 0 ? rec.left : rec.right;
        const auto& quiet = pan < 0 ? rec.right : rec.left;
        EXPECT_GT(rms(loud, from / 4, loud.size()), 0.2f);
        EXPECT_EQ(peak(quiet, 0, quiet.size()), 0.0f);
    }
}

TEST_F(MixerRecording, ClipsAtOtherRatesKeepTheirPitch) {
    const int voice = device_->createVoice();
    for (int rate : {22050, 48000}) {
        device_->play(voice, tone("pitch_" + std::to_string(rate), 1.0f, 500.0f, rate), true, 1.0f, 0.0f);
        const size_t start = settled();
        waitForRecording(start + kBytesPerSecond / 2);
        device_->stop(voice);
        const size_t end = recordedBytes();
        // Count rising zero crossings in what was recorded between the two marks.
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int crossings = 0;
        int16_t prev = 0;
        for (size_t i = start; i + 3 < std::min(end, raw.size()); i += 4) {
            int16_t l;
            std::memcpy(&l, raw.data() + i, 2);
            if (prev < 0 && l >= 0) ++crossings;
            prev = l;
        }
        const double seconds = static_cast<double>(std::min(end, raw.size()) - start) / kBytesPerSecond;
        EXPECT_NEAR(crossings / seconds, 500.0, 10.0) << "clip at " << rate << " Hz";
    }
}

TEST_F(MixerRecording, PitchSpeedsALoopingVoiceUpOrDown) {
    const int voice = device_->createVoice();
    device_->play(voice, tone("hum", 1.0f, 500.0f), true, 1.0f, 0.0f);
    for (float pitch : {1.5f, 0.7f, 1.0f, 2.0f}) {
        device_->setPitch(voice, pitch);
        const size_t start = settled();
        waitForRecording(start + kBytesPerSecond / 2);
        const size_t end = recordedBytes();
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int crossings = 0;
        int16_t prev = 0;
        for (size_t i = start; i + 3 < std::min(end, raw.size()); i += 4) {
            int16_t l;
            std::memcpy(&l, raw.data() + i, 2);
            if (prev < 0 && l >= 0) ++crossings;
            prev = l;
        }
        const double seconds = static_cast<double>(std::min(end, raw.size()) - start) / kBytesPerSecond;
        EXPECT_NEAR(crossings / seconds, 500.0 * pitch, 12.0) << "pitch " << pitch;
    }
    EXPECT_TRUE(device_->isPlaying(voice));
}

TEST_F(MixerRecording, LoopFlagDecidesWhetherTheVoiceEnds) {
    const ClipData clip = tone("beep", 0.3f, 660.0f);
    const size_t clipBytes = static_cast<size_t>(0.3 * kBytesPerSecond);
    const int voice = device_->createVoice();

    device_->play(voice, clip, false, 1.0f, 0.0f);
    EXPECT_TRUE(waitUntilStopped(voice)) << "a one-shot never ended";

    device_->play(voice, clip, true, 1.0f, 0.0f);
    waitForRecording(recordedBytes() + 3 * clipBytes);
    EXPECT_TRUE(device_->isPlaying(voice)) << "a loop ended";
    device_->setLoop(voice, false);
    EXPECT_TRUE(waitUntilStopped(voice)) << "turning the loop off mid-play did not let it end";

    // Turned on part-way through a one-shot: it carries on past its end.
    const ClipData longer = tone("long_beep", 0.8f, 660.0f);
    device_->play(voice, longer, false, 1.0f, 0.0f);
    waitForRecording(recordedBytes() + clipBytes / 2);
    device_->setLoop(voice, true);
    const size_t mark = recordedBytes();
    waitForRecording(mark + 3 * clipBytes + static_cast<size_t>(0.8 * kBytesPerSecond));
    EXPECT_TRUE(device_->isPlaying(voice)) << "turning the loop on mid-play did not keep it going";
    const Stereo rec = finish();
    EXPECT_GT(rms(rec.left, (mark + 2 * clipBytes) / 4, rec.left.size()), 0.1f);
    // The tones hold whole cycles and every change above resumes where the clip was, so the recording
    // is one smooth wave: a restart at the wrong place would show as a jump.
    float worst = 0;
    for (size_t i = 1; i + 1 < rec.left.size(); ++i)
        worst = std::max(worst, std::fabs(rec.left[i + 1] - 2 * rec.left[i] + rec.left[i - 1]));
    EXPECT_LT(worst, 0.1f);
}

TEST_F(MixerRecording, VoicesGrowBeyondTheFirstChannelsAndStaleIdsAreHarmless) {
    std::vector<int> voices;
    for (int i = 0; i < 40; ++i)
        voices.push_back(device_->createVoice());
    EXPECT_EQ(std::set<int>(voices.begin(), voices.end()).size(), voices.size());
    const ClipData clip = tone("beep", 0.5f, 660.0f);
    device_->play(voices.back(), clip, true, 0.5f, 0.3f);
    EXPECT_TRUE(device_->isPlaying(voices.back()));

    device_->destroyVoice(voices[3]);
    EXPECT_FALSE(device_->isPlaying(voices[3]));
    EXPECT_EQ(device_->createVoice(), voices[3]) << "a freed voice is not reused";

    device_->destroyVoice(voices.back());
    EXPECT_FALSE(device_->isPlaying(voices.back()));
    for (int stale : {-1, voices.back(), 999}) {
        device_->play(stale, clip, true, 1.0f, 0.0f);
        device_->setVolume(stale, 0.5f);
        device_->setPan(stale, 0.5f);
        device_->setLoop(stale, false);
        device_->stop(stale);
        device_->destroyVoice(stale);
        EXPECT_FALSE(device_->isPlaying(stale));
    }

    // A clip nothing can be made of is refused without playing.
    device_->play(voices[0], ClipData{"empty", 44100, 1, {}}, false, 1.0f, 0.0f);
    device_->play(voices[0], ClipData{"ragged", 44100, 2, {0.1f, 0.2f, 0.3f}}, false, 1.0f, 0.0f);
    EXPECT_FALSE(device_->isPlaying(voices[0]));

    // The mixer is process-wide: a second device is refused while this one is open.
    std::string error;
    EXPECT_FALSE(SdlMixerDevice::open(error));
    EXPECT_EQ(error, "sound device: already open in this process");
}

TEST_F(MixerRecording, ManyLoudVoicesSumUnderTheCeilingAndOneVoiceKeepsItsLevel) {
    // One voice alone comes out at its own level: the headroom is made up again after the mix.
    const int solo = device_->createVoice();
    device_->play(solo, tone("solo", 1.0f, 300.0f), true, 1.0f, 0.0f);
    size_t from = settled();
    waitForRecording(from + kBytesPerSecond / 2);
    const size_t soloEnd = recordedBytes();
    device_->stop(solo);

    // Eight tones of 0.5 peak, in phase at the start: their sum reaches 4 times full scale.
    std::vector<int> voices;
    for (int i = 0; i < 8; ++i) {
        voices.push_back(device_->createVoice());
        device_->play(voices.back(), tone("loud" + std::to_string(i), 1.0f, 200.0f + 100.0f * i), true, 1.0f,
                      0.0f);
    }
    const size_t loudFrom = settled();
    waitForRecording(loudFrom + kBytesPerSecond / 2);
    const Stereo rec = finish();
    EXPECT_NEAR(peak(rec.left, from / 4, soloEnd / 4), 0.5f, 0.01f);
    EXPECT_NEAR(rms(rec.left, from / 4, soloEnd / 4), 0.5f / std::sqrt(2.0f), 0.01f);
    // Nothing anywhere in the recording reaches -1 dBFS, and the loud part is limited, not silenced.
    const float ceiling = std::pow(10.0f, -1.0f / 20.0f);
    EXPECT_LT(peak(rec.left, 0, rec.left.size()), ceiling);
    EXPECT_LT(peak(rec.right, 0, rec.right.size()), ceiling);
    EXPECT_GT(peak(rec.left, loudFrom / 4, rec.left.size()), 0.75f);
}

TEST_F(MixerRecording, AClipReusingANameStopsVoicesPlayingTheOldSamples) {
    const int first = device_->createVoice(), second = device_->createVoice();
    device_->play(first, tone("same", 0.5f, 440.0f), true, 1.0f, 0.0f);
    waitForRecording(kBytesPerSecond / 8);
    // Same name, other contents: the cached samples are replaced, so nothing may go on mixing the old ones.
    device_->play(second, tone("same", 0.2f, 880.0f), true, 1.0f, 0.0f);
    EXPECT_FALSE(device_->isPlaying(first));
    EXPECT_TRUE(device_->isPlaying(second));
    device_->play(first, tone("same", 0.2f, 880.0f), true, 1.0f, 0.0f);
    EXPECT_TRUE(device_->isPlaying(first) && device_->isPlaying(second)) << "an unchanged clip was rebuilt";
}

} // namespace
} // namespace ks

// The game's sound as it leaves the mixer: the whole game in an offscreen window with SDL's disk audio
// driver, played by an input script from the title through the menu, a full-throttle drive, the pause
// panel and the complete panel. The raw recording itself is measured: nothing clips, the peak stays
// under -1 dBFS, the music sits near -20 dBFS RMS, and while the pause panel is up the recording is the
// music and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

#include "gameplay/pausescript.h"
#include "engine/app/input_script.h"
#include "engine/app/run_options.h"
#include "engine/app/runner.h"
#include "engine/app/script_player.h"
#include "backends/gles/gles_renderer.h"
#include "backends/headless/headless_audio_device.h"
#include "backends/sdl/sdl_mixer_device.h"
#include "backends/sdl/sdl_window.h"
#include "engine/core/engine.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/sound/audio_system.h"
#include "support/scoped_env.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRate = SdlMixerDevice::kSampleRate;
constexpr double kFrameTime = 1.0 / 60.0;
// A change made between two mixer buffers is heard from the next one on; this covers that buffer and
// one more.
constexpr uint64_t kSlack = 2048;

// Frames at 60 a second: the title's start button, the loading screen, four seconds of the menu, then
// level 1 chosen with the first car. Full throttle from the spawn, the pause panel by Escape for three
// seconds, resume, and on into the finish and its complete panel.
constexpr const char* kScript = R"js({"steps": [
    {"frame": 10, "click_handler": "MAinMenu.LoadGame"},
    {"frame": 400, "click_handler": "Mainmenu.playbutton"},
    {"frame": 410, "click_handler": "lvlselection.OnLvlClick(0)"},
    {"frame": 420, "click_handler": "lvlselection.onselect"},
    {"frame": 430, "click_handler": "vehicleselectin.selectbutton"},
    {"frame": 600, "axis": "Vertical", "value": 1.0},
    {"frame": 660, "key": "Escape", "state": "press"},
    {"frame": 840, "click_handler": "pausescript.onresume"}
]})js";
constexpr uint64_t kPauseFrame = 660, kResumeFrame = 840;
// The complete panel must be up by then, and shown for two seconds before the end.
constexpr uint64_t kLastFrame = 1500, kCompleteShownFrames = 120;

double dbfs(double linear) {
    return 20.0 * std::log10(std::max(linear, 1e-12));
}

// Interleaved stereo samples in -1..1.
using Samples = std::vector<float>;

double rms(const Samples& s, uint64_t from, uint64_t to) {
    to = std::min<uint64_t>(to, s.size() / 2);
    if (from >= to) return 0;
    double sum = 0;
    for (uint64_t i = 2 * from; i < 2 * to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(2 * (to - from)));
}

// The music clip as the mixer gives it out: stored with the mixer's headroom as 16-bit, made up again.
Samples asMixed(const ClipData& clip) {
    Samples out(clip.samples.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const float stored =
            std::round(std::clamp(clip.samples[i] * SdlMixerDevice::kHeadroom, -1.0f, 1.0f) * 32767.0f);
        out[i] = stored / SdlMixerDevice::kHeadroom / 32768.0f;
    }
    return out;
}

// What is left of the recording over [from, to) once the music is taken out, with the music starting
// at recorded frame `start`.
double residualRms(const Samples& rec, const Samples& music, int64_t start, uint64_t from, uint64_t to) {
    const int64_t len = static_cast<int64_t>(music.size() / 2);
    double sum = 0;
    for (uint64_t t = from; t < to; ++t) {
        const int64_t m = ((static_cast<int64_t>(t) - start) % len + len) % len;
        for (int c = 0; c < 2; ++c) {
            const double d = rec[2 * t + c] - music[static_cast<size_t>(2 * m + c)];
            sum += d * d;
        }
    }
    return to > from ? std::sqrt(sum / static_cast<double>(2 * (to - from))) : 0;
}

// The recorded frame where the music began, somewhere in [earliest, latest]: the start that takes the
// most of it out of the recording at `from`.
int64_t alignMusic(const Samples& rec, const Samples& music, uint64_t earliest, uint64_t latest,
                   uint64_t from) {
    int64_t best = static_cast<int64_t>(earliest);
    double bestRms = std::numeric_limits<double>::max();
    for (int64_t s = static_cast<int64_t>(earliest); s <= static_cast<int64_t>(latest); ++s) {
        const double r = residualRms(rec, music, s, from, from + 1024);
        if (r < bestRms) {
            bestRms = r;
            best = s;
        }
    }
    return best;
}

class SoundscapeRecording : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = fs::temp_directory_path() / ("ks_soundscape_" + std::to_string(::getpid()) + ".raw");
        videoDriver_.setDefault("offscreen"); // an explicit choice of display is kept
        audioDriver_.set("disk");
        diskFile_.set(file_.string());
    }
    void TearDown() override {
        // KS_SOUNDSCAPE_RECORDING=FILE keeps the recording there, to listen to or to measure by hand
        // (sox -t raw -r 44100 -e signed -b 16 -c 2 FILE -n stats).
        if (const char* keep = std::getenv("KS_SOUNDSCAPE_RECORDING")) {
            std::error_code ec;
            fs::copy_file(file_, keep, fs::copy_options::overwrite_existing, ec);
        }
        fs::remove(file_);
    }

    Samples readRecording() const {
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Samples out(raw.size() / 2);
        for (size_t i = 0; i < out.size(); ++i) {
            int16_t v;
            std::memcpy(&v, raw.data() + 2 * i, 2);
            out[i] = static_cast<float>(v) / 32768.0f;
        }
        return out;
    }

    fs::path file_;
    kstest::ScopedEnv videoDriver_{"SDL_VIDEODRIVER"}, audioDriver_{"SDL_AUDIODRIVER"},
        diskFile_{"SDL_DISKAUDIOFILE"};
};

TEST_F(SoundscapeRecording, MenuDrivePauseAndCompleteMixWithoutClippingAndTheEngineRestsWhilePaused) {
    std::string error;
    auto window = SdlWindow::open("soundscape", 640, 360, error);
    ASSERT_TRUE(window) << error;
    RunOptions o;
    o.headless = true; // a fresh store in memory: no player's saves are read or touched
    o.assets = KS_SOURCE_ASSETS;
    auto engine = makeEngine(o, true, error);
    ASSERT_TRUE(engine) << error;
    auto renderer = makeGlesRenderer((engine->assets() / "fonts").string());
    ASSERT_TRUE(renderer);
    auto* rs = engine->subsystem<RenderSystem>();
    ASSERT_NE(rs, nullptr);
    rs->attach(renderer.get(), [](const std::string& path, std::string& err) { return readPng(path, err); });
    auto device = SdlMixerDevice::open(error);
    ASSERT_TRUE(device) << error;
    SdlMixerDevice& mixer = *device;
    engine->subsystem<AudioSystem>()->setDevice(std::move(device));

    InputScript script;
    ASSERT_TRUE(parseInputScript(kScript, "soundscape script", script, error)) << error;
    ScriptPlayer player(std::move(script));
    std::vector<std::string> errors;
    ASSERT_TRUE(engine->scenes().loadNow("Boot", errors));

    // Where in the recording each moment falls, from the frames the mixer has given out.
    std::vector<uint64_t> mixedAfter(kLastFrame + 1, 0);
    std::optional<uint64_t> menuFrom, gameplayFrom, pauseFrom, pauseTo, completeFrom;
    bool pausePanelSeen = false;
    std::vector<InputEvent> events;
    const auto t0 = Clock::now();
    uint64_t last = 0;
    for (uint64_t f = 1; f <= kLastFrame; ++f) {
        events.clear();
        ASSERT_TRUE(window->poll(events));
        engine->input().setScreenSize(window->width(), window->height());
        rs->setScreenSize(window->width(), window->height());
        if (f == kResumeFrame) pauseTo = mixer.framesMixed();
        ASSERT_TRUE(player.apply(*engine, f, error)) << error;
        // Paced to real time, as the speakers are.
        std::this_thread::sleep_until(
            t0 + std::chrono::duration_cast<Clock::duration>(
                     std::chrono::duration<double>(kFrameTime * static_cast<double>(f))));
        engine->frame(kFrameTime);
        window->swap();
        mixedAfter[f] = mixer.framesMixed();
        const std::string& scene = engine->scenes().activeSceneName();
        if (scene == "MainMenu" && !menuFrom) menuFrom = mixedAfter[f];
        if (scene == "Gameplay" && !gameplayFrom) gameplayFrom = mixedAfter[f];
        if (auto* p = engine->findComponent<pausescript>()) {
            if (p->pausepanel && p->pausepanel->activeInHierarchy() && !pausePanelSeen) {
                pausePanelSeen = true;
                pauseFrom = mixedAfter[f];
            }
            if (p->completedpanel && p->completedpanel->activeInHierarchy() && !completeFrom) {
                completeFrom = mixedAfter[f];
                last = f + kCompleteShownFrames;
            }
        }
        if (last && f >= last) break;
    }
    const uint64_t end = mixer.framesMixed();
    const AudioSystem::SoundRecord* musicStart = nullptr;
    for (const auto& r : engine->subsystem<AudioSystem>()->sounds())
        if (r.event == "play" && r.clip.rfind("music_", 0) == 0 && r.frame <= kPauseFrame) musicStart = &r;
    ASSERT_NE(musicStart, nullptr) << "no music played";
    const std::string musicClip = musicStart->clip;
    // It started during that frame: at the earliest with the mixer's next buffer after the frame before.
    const uint64_t musicEarliest = musicStart->frame > 0 ? mixedAfter[musicStart->frame - 1] : 0;
    const uint64_t musicLatest = mixedAfter[musicStart->frame] + kSlack;
    engine->subsystem<AudioSystem>()->setDevice(std::make_unique<HeadlessAudioDevice>()); // closes the file
    ASSERT_TRUE(menuFrom && gameplayFrom) << "the script did not reach the gameplay scene";
    ASSERT_TRUE(pauseFrom && pauseTo) << "the pause panel never showed";
    ASSERT_TRUE(completeFrom) << "the drive did not reach the complete panel by frame " << kLastFrame;

    const Samples rec = readRecording();
    const uint64_t frames = rec.size() / 2;
    ASSERT_GE(frames, end - kSlack) << "the disk driver stopped writing";

    // Nothing clips, and the peak stays at or under -1 dBFS.
    float peak = 0;
    size_t clipped = 0;
    for (float v : rec) {
        peak = std::max(peak, std::fabs(v));
        clipped += std::fabs(v) >= 32767.0f / 32768.0f;
    }
    EXPECT_EQ(clipped, 0u);
    EXPECT_LE(dbfs(peak), -1.0);

    // The menu: music alone, between the menu's first frame and the play button.
    const uint64_t menuTo = mixedAfter[400];
    ASSERT_GT(menuTo, *menuFrom + kRate) << "less than a second of menu";
    const double music = dbfs(rms(rec, *menuFrom + kSlack, menuTo));
    EXPECT_GE(music, -23.0);
    EXPECT_LE(music, -17.0);

    // While the pause panel is up, taking the music out of the recording leaves (near) nothing: the
    // engine is silent. Driving before it, the same leaves the engine plainly heard.
    std::string loadError;
    const auto clip = loadClip(fs::path(KS_SOURCE_ASSETS) / "sounds", musicClip, loadError);
    ASSERT_TRUE(clip) << loadError;
    const Samples mixed = asMixed(*clip);
    // From a second in: the pause button's click over the engine and the music may have set the limiter
    // working, and its gain takes a moment to return to 1.
    const uint64_t pauseA = *pauseFrom + kRate, pauseB = *pauseTo;
    ASSERT_GT(pauseB, pauseA + kRate) << "less than a second of pause";
    const int64_t musicAt = alignMusic(rec, mixed, musicEarliest, musicLatest, pauseA);
    const double pausedMusic = dbfs(rms(rec, pauseA, pauseB));
    const double pausedRest = dbfs(residualRms(rec, mixed, musicAt, pauseA, pauseB));
    EXPECT_GE(pausedMusic, -26.0) << "the music goes on under the pause panel";
    EXPECT_LT(pausedRest, -60.0) << "something besides the music sounds under the pause panel";
    const uint64_t driveA = mixedAfter[610], driveB = *pauseFrom;
    const double drivingRest = dbfs(residualRms(rec, mixed, musicAt, driveA, driveB));
    EXPECT_GT(drivingRest, -40.0) << "the engine is not heard at full throttle";

    // The complete panel's part (music, the pass sting and the panel) is in the recording too.
    EXPECT_GT(dbfs(rms(rec, *completeFrom, end - kSlack)), -40.0);

    std::printf("soundscape: peak %.2f dBFS, menu music %.2f dBFS RMS, paused %.2f dBFS with %.2f dBFS "
                "besides the music, driving %.2f dBFS besides the music\n",
                dbfs(peak), music, pausedMusic, pausedRest, drivingRest);
    // Where each part lies, to cut it out with sox's trim.
    auto at = [](uint64_t frame) { return static_cast<double>(frame) / kRate; };
    std::printf(
        "soundscape: menu %.2f-%.2f s, driving %.2f-%.2f s, paused %.2f-%.2f s, complete %.2f-%.2f s\n",
        at(*menuFrom), at(menuTo), at(driveA), at(driveB), at(*pauseFrom), at(*pauseTo), at(*completeFrom),
        at(end));
}

} // namespace
} // namespace ks

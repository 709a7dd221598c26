#pragma once

#include <SDL_mixer.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/audio_device.h"
#include "engine/sound/output_limiter.h"

namespace ks {

// AudioDevice on SDL2_mixer: 44.1 kHz stereo 16-bit, one mixer channel per voice. Clips are converted
// to the device format once and cached by name; a different clip under a cached name replaces the entry
// and stops the voices still playing the old one. Only one may be open at a time, since the mixer is
// process-wide.
//
// The mixer adds 16-bit channels with saturation, so the clips are stored kHeadroom down: a dozen
// loud voices sum without reaching full scale. The limiter on the mixer's output makes that level
// up again and keeps the sum under -1 dBFS.
class SdlMixerDevice : public AudioDevice {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr float kHeadroom = 0.25f; // -12 dB
    static constexpr float kCeiling = 0.84f;  // -1.5 dBFS

    // Opens the default output (or whatever SDL_AUDIODRIVER selects); on failure returns null and
    // sets `error` to one line.
    static std::unique_ptr<SdlMixerDevice> open(std::string& error);
    ~SdlMixerDevice() override;
    SdlMixerDevice(const SdlMixerDevice&) = delete;
    SdlMixerDevice& operator=(const SdlMixerDevice&) = delete;

    int createVoice() override;
    void destroyVoice(int voice) override;
    void play(int voice, const ClipData& clip, bool loop, float volume, float pan) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    void setPan(int voice, float pan) override;
    void setLoop(int voice, bool loop) override;
    void setPitch(int voice, float pitch) override;
    bool isPlaying(int voice) const override;
    void setMasterVolume(float volume) override;
    void setPaused(bool paused) override;

    // Frames the mixer has handed to the output so far (counted on the audio thread).
    uint64_t framesMixed() const { return framesMixed_.load(std::memory_order_relaxed); }

private:
    // Device-format samples; `chunk` points into `pcm` (or into another clip's pcm) and is never handed
    // to Mix_FreeChunk.
    struct PcmChunk {
        std::vector<uint8_t> pcm;
        Mix_Chunk chunk{};
    };
    struct CachedClip {
        PcmChunk data;
        size_t frames = 0;
        // What the chunk was made from, so a different clip reusing the name is noticed.
        int sourceRate = 0, sourceChannels = 0;
        size_t sourceSamples = 0;
    };
    struct Voice {
        bool loop = false;
        float volume = 1.0f;
        float pan = 0.0f;
        CachedClip* clip = nullptr;
        // Set while the channel mixes part of the clip, or a copy rotated to start part-way: SDL_mixer
        // fixes a channel's repeat count when it starts, so a loop change during playback restarts the
        // channel at the same place.
        std::unique_ptr<PcmChunk> partial;
        size_t startFrame = 0; // where in the clip the current chunk begins
        // Bytes the mixer has taken from the current chunk, counted on the audio thread.
        std::atomic<uint64_t> bytesMixed{0};
        // A start asked for while the listener is paused waits here: a channel that starts mixing and
        // is paused a moment later can leak one buffer of sound.
        Mix_Chunk* pending = nullptr;
        // A looping voice given a pitch other than 1 is resampled from here on, until it next starts:
        // an effect on the channel replaces what the mixer read with the clip read at that speed.
        bool resampled = false;
        std::atomic<float> pitch{1.0f};
        std::atomic<const CachedClip*> source{nullptr}; // what the effect reads
        std::atomic<int64_t> seekFrame{-1};             // where the effect starts reading
        double readFrame = 0;                           // the effect's place in it (audio thread)
    };

    SdlMixerDevice() = default;
    Voice* find(int voice) const;
    CachedClip* cache(const ClipData& clip);
    // Starts `chunk` on the voice's channel with its volume, pan and the listener's pause applied.
    // `seamless` replaces the playing chunk without a gap; otherwise the channel is halted first.
    void start(int voice, Voice& v, Mix_Chunk* chunk, bool loop, size_t startFrame, bool seamless);
    void applyEffects(int voice, Voice& v);
    // Runs on the audio thread: fills the channel's piece with the clip read at the voice's pitch.
    static void resample(int channel, void* stream, int len, void* voice);
    size_t positionFrames(const Voice& v) const;

    // Runs on the audio thread after the channels are mixed.
    static void postMix(void* self, Uint8* stream, int len);

    std::map<std::string, std::unique_ptr<CachedClip>> clips_;
    std::vector<std::unique_ptr<Voice>> voices_;
    int allocatedChannels_ = 0;
    bool paused_ = false;
    std::unique_ptr<OutputLimiter> limiter_;
    std::atomic<uint64_t> framesMixed_{0};
};

} // namespace ks

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ks {

// A decoded sound: interleaved float samples in -1..1, as every backend takes them.
struct ClipData {
    std::string name;
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    // Seconds; 0 for a clip without a valid rate or channel count.
    float length() const {
        if (sampleRate <= 0 || channels <= 0) return 0.0f;
        return static_cast<float>(samples.size() / static_cast<size_t>(channels)) /
               static_cast<float>(sampleRate);
    }
};

// Reads 8- or 16-bit PCM or 32-bit float WAV, mono or stereo. The clip is named after the file's stem.
// On failure returns nothing and sets `error` to one line naming the file and the place.
std::optional<ClipData> loadWav(const std::filesystem::path& path, std::string& error);
// Reads an Ogg Vorbis file, mono or stereo, decoded whole; the same contract as loadWav.
std::optional<ClipData> loadOggVorbis(const std::filesystem::path& path, std::string& error);
// The clip NAME in the sounds folder `dir`: NAME.ogg when there is one (music and long effects, small
// to download), else NAME.wav.
std::optional<ClipData> loadClip(const std::filesystem::path& dir, const std::string& name,
                                 std::string& error);

// The sound output the audio service drives: one voice per audio source. Voice ids that were never
// created (or were destroyed) are ignored, so a stale id cannot take the process down.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual int createVoice() = 0;
    virtual void destroyVoice(int voice) = 0;

    // Cuts whatever the voice was playing. `volume` 0..1, `pan` -1 (left) .. 1 (right).
    virtual void play(int voice, const ClipData& clip, bool loop, float volume, float pan) = 0;
    virtual void stop(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual void setPan(int voice, float pan) = 0;
    virtual void setLoop(int voice, bool loop) = 0;
    // Playback speed of a looping voice, 0.25..3 (an engine's revs); other voices play at their clip's
    // rate. A voice starts at 1.
    virtual void setPitch(int voice, float pitch) = 0;
    // A paused voice still counts as playing.
    virtual bool isPlaying(int voice) const = 0;

    // The listener: overall volume 0..1 and pause of every voice.
    virtual void setMasterVolume(float volume) = 0;
    virtual void setPaused(bool paused) = 0;
};

} // namespace ks

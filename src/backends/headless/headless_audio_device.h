#pragma once

#include <string>
#include <vector>

#include "engine/sound/audio_device.h"

namespace ks {

// The sound output of a run without speakers: nothing is heard, but every voice moves through its clip
// as the frames' real time passes, so "is playing" and clip ends behave as they would with a device.
class HeadlessAudioDevice : public AudioDevice {
public:
    struct Voice {
        bool alive = false;
        bool playing = false;
        bool loop = false;
        float volume = 1, pan = 0, pitch = 1;
        double position = 0, length = 0; // seconds
        std::string clip;
    };

    int createVoice() override;
    void destroyVoice(int voice) override;
    void play(int voice, const ClipData& clip, bool loop, float volume, float pan) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    void setPan(int voice, float pan) override;
    void setLoop(int voice, bool loop) override;
    void setPitch(int voice, float pitch) override;
    bool isPlaying(int voice) const override;
    void setMasterVolume(float volume) override { masterVolume_ = volume; }
    void setPaused(bool paused) override { paused_ = paused; }

    // Moves every playing voice on by `seconds` of real time (nothing moves while paused).
    void advance(double seconds);

    // What a speaker would be doing, for tests.
    const Voice* voice(int voice) const;
    float masterVolume() const { return masterVolume_; }
    bool paused() const { return paused_; }

private:
    Voice* find(int voice);
    std::vector<Voice> voices_;
    float masterVolume_ = 1;
    bool paused_ = false;
};

} // namespace ks

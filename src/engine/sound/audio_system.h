#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/math/math.h"
#include "engine/sound/audio_clip.h"
#include "engine/sound/audio_device.h"

namespace ks {

class AudioSource;

// The audio service: loads clips, drives one device voice per audio source, and keeps the listener's
// volume and pause, which outlive scene loads. Sound follows real time, whatever the time scale.
// Every play, stop and one-shot is recorded for the runner's dump.
class AudioSystem : public Subsystem {
public:
    struct SoundRecord {
        std::uint64_t frame = 0;
        std::string source; // object path
        std::string clip;
        std::string event; // "play", "stop" or "oneshot"
        float volume = 0;
    };

    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    const char* name() const override { return "audio"; }

    // The window build hands in a real output; until then sound goes to the headless device. Sources
    // that were playing are stopped.
    void setDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *device_; }

    // assets/sounds/NAME.ogg or NAME.wav, loaded once. Null and a one-line error when it does not load.
    AudioClipRef clip(const std::string& name, std::string& error);

    void setListenerVolume(float volume);
    float listenerVolume() const { return listenerVolume_; }
    // Pauses every source, music included, until resumed; scene loads do not change it.
    void setListenerPaused(bool paused);
    bool listenerPaused() const { return listenerPaused_; }

    const std::vector<SoundRecord>& sounds() const { return sounds_; }

    // Used by AudioSource.
    void play(AudioSource& source, const char* event = "play");
    void stop(AudioSource& source, bool record);
    bool isPlaying(const AudioSource& source) const;
    void refresh(AudioSource& source); // volume, pan and loop now

    void beginFrame(Engine& engine) override;
    void afterLateUpdate(Engine& engine) override;
    void componentDestroyed(Component& c) override;
    void dump(nlohmann::json& d) const override;

private:
    void record(const AudioSource& source, const char* event);
    void mix(AudioSource& source, float& volume, float& pan) const;
    void drop(AudioSource& source);

    Engine& engine_;
    std::unique_ptr<AudioDevice> device_;
    std::map<std::string, AudioClipRef, std::less<>> clips_;
    std::vector<AudioSource*> voiced_; // sources that hold a device voice
    std::vector<SoundRecord> sounds_;
    float listenerVolume_ = 1;
    bool listenerPaused_ = false;
};

// Plays a clip once at a world position on a temporary object, removed when the clip ends.
// Returns the temporary source (null when the clip is empty).
AudioSource* playClipAtPoint(Engine& engine, const AudioClipRef& clip, Vector3 position, float volume = 1);
// Every audio source of the running game, active or not.
std::vector<AudioSource*> allAudioSources(Engine& engine);

} // namespace ks

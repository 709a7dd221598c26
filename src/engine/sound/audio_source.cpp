#include "engine/sound/audio_source.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/sound/audio_system.h"

namespace ks {

void AudioSource::play() {
    if (AudioSystem* a = engine().subsystem<AudioSystem>()) a->play(*this);
}

void AudioSource::stop() {
    if (AudioSystem* a = engine().subsystem<AudioSystem>()) a->stop(*this, true);
}

bool AudioSource::isPlaying() const {
    return playing_;
}

void AudioSource::setVolume(float v) {
    // Sent to the device with every other change at the end of the frame: a value that a later step of
    // the same frame overrides is never heard, however the audio thread's buffers fall.
    volume = std::clamp(v, 0.0f, 1.0f);
}

float AudioSource::time() const {
    return static_cast<float>(elapsed_);
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    // A source on an object that leaves the hierarchy falls silent, as it would on a device.
    if (playing_)
        if (AudioSystem* a = engine().subsystem<AudioSystem>()) a->stop(*this, false);
}

} // namespace ks

using ks::AudioSource;
KS_COMPONENT(AudioSource) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("spatialBlend", &AudioSource::spatialBlend);
    t.field("minDistance", &AudioSource::minDistance);
    t.field("maxDistance", &AudioSource::maxDistance);
    t.handler("play", &AudioSource::play);
    t.handler("stop", &AudioSource::stop);
}

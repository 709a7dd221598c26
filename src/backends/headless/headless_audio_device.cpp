#include "backends/headless/headless_audio_device.h"

#include <algorithm>
#include <cmath>

namespace ks {

HeadlessAudioDevice::Voice* HeadlessAudioDevice::find(int voice) {
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return nullptr;
    Voice& v = voices_[static_cast<std::size_t>(voice)];
    return v.alive ? &v : nullptr;
}

const HeadlessAudioDevice::Voice* HeadlessAudioDevice::voice(int voice) const {
    return const_cast<HeadlessAudioDevice*>(this)->find(voice);
}

int HeadlessAudioDevice::createVoice() {
    // Reuse a free slot so long runs that make and drop one-shot voices stay small.
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].alive) {
            voices_[i] = Voice{};
            voices_[i].alive = true;
            return static_cast<int>(i);
        }
    voices_.push_back(Voice{});
    voices_.back().alive = true;
    return static_cast<int>(voices_.size() - 1);
}

void HeadlessAudioDevice::destroyVoice(int voice) {
    if (Voice* v = find(voice)) *v = Voice{};
}

void HeadlessAudioDevice::play(int voice, const ClipData& clip, bool loop, float volume, float pan) {
    Voice* v = find(voice);
    if (!v) return;
    v->clip = clip.name;
    v->length = clip.length();
    v->position = 0;
    v->loop = loop;
    v->volume = volume;
    v->pan = pan;
    v->playing = v->length > 0;
}

void HeadlessAudioDevice::stop(int voice) {
    if (Voice* v = find(voice)) {
        v->playing = false;
        v->position = 0;
    }
}

void HeadlessAudioDevice::setVolume(int voice, float volume) {
    if (Voice* v = find(voice)) v->volume = volume;
}

void HeadlessAudioDevice::setPan(int voice, float pan) {
    if (Voice* v = find(voice)) v->pan = pan;
}

void HeadlessAudioDevice::setLoop(int voice, bool loop) {
    if (Voice* v = find(voice)) v->loop = loop;
}

void HeadlessAudioDevice::setPitch(int voice, float pitch) {
    if (Voice* v = find(voice)) v->pitch = std::clamp(pitch, 0.25f, 3.0f);
}

bool HeadlessAudioDevice::isPlaying(int voice) const {
    const Voice* v = this->voice(voice);
    return v && v->playing;
}

void HeadlessAudioDevice::advance(double seconds) {
    if (paused_ || seconds <= 0) return;
    for (Voice& v : voices_) {
        if (!v.alive || !v.playing) continue;
        v.position += v.loop ? seconds * v.pitch : seconds;
        if (v.position < v.length) continue;
        if (v.loop) {
            v.position = std::fmod(v.position, v.length);
        } else {
            v.position = 0;
            v.playing = false;
        }
    }
}

} // namespace ks

#include "engine/sound/audio_system.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "backends/headless/headless_audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/subsystem_registry.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/scene_manager.h"
#include "engine/sound/audio_listener.h"
#include "engine/sound/audio_source.h"

namespace ks {

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine), device_(std::make_unique<HeadlessAudioDevice>()) {}

AudioSystem::~AudioSystem() {
    // Sources outliving the service (an engine tearing down) must not reach a deleted device.
    for (AudioSource* s : voiced_) {
        s->voice_ = -1;
        s->playing_ = false;
    }
}

void AudioSystem::setDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) return;
    // A device that arrives mid-game (a browser's sound starts at the first touch) picks up the loops
    // that were playing silently, such as the music; a one-shot that was under way is let go.
    std::vector<AudioSource*> loops;
    for (AudioSource* s : voiced_) {
        device_->destroyVoice(s->voice_);
        s->voice_ = -1;
        if (s->playing_ && s->loop && s->clip)
            loops.push_back(s);
        else
            s->playing_ = false;
    }
    voiced_.clear();
    device_ = std::move(device);
    device_->setMasterVolume(listenerVolume_);
    device_->setPaused(listenerPaused_);
    for (AudioSource* s : loops) {
        s->voice_ = device_->createVoice();
        voiced_.push_back(s);
        float volume = 0, pan = 0;
        mix(*s, volume, pan);
        device_->play(s->voice_, *s->clip, true, volume, pan);
        s->sentVolume_ = volume;
        s->sentPan_ = pan;
        s->sentLoop_ = true;
        s->playing_ = device_->isPlaying(s->voice_);
    }
}

AudioClipRef AudioSystem::clip(const std::string& name, std::string& error) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (!SceneManager::validName(name)) {
        error = "\"" + name + "\" is not a clip name";
        return nullptr;
    }
    auto data = loadClip(engine_.assets() / "sounds", name, error);
    if (!data) return nullptr;
    AudioClipRef c = std::make_shared<const ClipData>(std::move(*data));
    clips_.emplace(name, c);
    return c;
}

void AudioSystem::setListenerVolume(float volume) {
    listenerVolume_ = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    device_->setMasterVolume(listenerVolume_);
}

void AudioSystem::setListenerPaused(bool paused) {
    listenerPaused_ = paused;
    device_->setPaused(paused);
}

void AudioSystem::record(const AudioSource& source, const char* event) {
    SoundRecord r;
    r.frame = engine_.time().frameCount();
    r.source = objectPath(source.sceneObject());
    r.clip = source.clip ? source.clip->name : "";
    r.event = event;
    r.volume = source.volume;
    sounds_.push_back(std::move(r));
}

void AudioSystem::mix(AudioSource& s, float& volume, float& pan) const {
    float v = std::clamp(s.volume, 0.0f, 1.0f);
    pan = 0;
    float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    const AudioListener* listener = blend > 0 ? engine_.findComponent<AudioListener>() : nullptr;
    if (listener && listener->isActiveAndEnabled()) {
        Vector3 to = s.transform().position() - listener->transform().position();
        float dist = to.magnitude();
        float minD = std::max(s.minDistance, 1e-3f);
        // Inverse-distance fall-off past the minimum distance, silent past the maximum.
        float atten = dist <= minD ? 1.0f : minD / dist;
        if (dist > s.maxDistance) atten = 0;
        float side = dist > 1e-5f ? Vector3::dot(listener->transform().right(), to / dist) : 0.0f;
        v *= 1 + (atten - 1) * blend;
        pan = std::clamp(side * blend, -1.0f, 1.0f);
    }
    volume = v;
}

void AudioSystem::play(AudioSource& s, const char* event) {
    record(s, event);
    if (s.voice_ < 0) {
        s.voice_ = device_->createVoice();
        voiced_.push_back(&s);
    }
    s.elapsed_ = 0;
    if (!s.clip) {
        device_->stop(s.voice_);
        s.playing_ = false;
        return;
    }
    float volume = 0, pan = 0;
    mix(s, volume, pan);
    device_->play(s.voice_, *s.clip, s.loop, volume, pan);
    s.sentVolume_ = volume;
    s.sentPan_ = pan;
    s.sentLoop_ = s.loop;
    s.sentPitch_ = 1; // a voice starts at its clip's rate
    s.playing_ = device_->isPlaying(s.voice_);
    refresh(s);
}

void AudioSystem::stop(AudioSource& s, bool rec) {
    if (rec) record(s, "stop");
    if (s.voice_ >= 0) device_->stop(s.voice_);
    s.playing_ = false;
    s.elapsed_ = 0;
}

bool AudioSystem::isPlaying(const AudioSource& s) const {
    return s.playing_;
}

void AudioSystem::refresh(AudioSource& s) {
    if (s.voice_ < 0 || !s.playing_) return;
    float volume = 0, pan = 0;
    mix(s, volume, pan);
    if (volume != s.sentVolume_) device_->setVolume(s.voice_, s.sentVolume_ = volume);
    if (pan != s.sentPan_) device_->setPan(s.voice_, s.sentPan_ = pan);
    if (s.loop != s.sentLoop_) device_->setLoop(s.voice_, s.sentLoop_ = s.loop);
    const float pitch = std::isfinite(s.pitch) ? std::clamp(s.pitch, 0.25f, 3.0f) : 1.0f;
    if (pitch != s.sentPitch_) device_->setPitch(s.voice_, s.sentPitch_ = pitch);
}

void AudioSystem::beginFrame(Engine& engine) {
    const double dt = engine.time().unscaledDeltaTime();
    if (auto* h = dynamic_cast<HeadlessAudioDevice*>(device_.get())) h->advance(dt);
    // A copy: destroying a one-shot's object does not touch the list until the end of the frame, but be safe.
    std::vector<AudioSource*> sources = voiced_;
    for (AudioSource* s : sources) {
        if (!s->playing_) continue;
        if (!listenerPaused_) {
            s->elapsed_ += s->loop ? dt * s->sentPitch_ : dt;
            float len = s->clip ? s->clip->length() : 0.0f;
            if (s->loop && len > 0) s->elapsed_ = std::fmod(s->elapsed_, static_cast<double>(len));
        }
        if (device_->isPlaying(s->voice_)) continue;
        s->playing_ = false;
        s->elapsed_ = 0;
        if (s->oneShot_) engine.destroy(s->sceneObject());
    }
}

void AudioSystem::afterLateUpdate(Engine&) {
    // Fields set directly (volume = 0, loop = true) and moving 3D sources reach the device once a frame.
    for (AudioSource* s : voiced_)
        refresh(*s);
}

void AudioSystem::drop(AudioSource& s) {
    if (s.voice_ >= 0) device_->destroyVoice(s.voice_);
    s.voice_ = -1;
    s.playing_ = false;
    voiced_.erase(std::remove(voiced_.begin(), voiced_.end(), &s), voiced_.end());
}

void AudioSystem::componentDestroyed(Component& c) {
    if (auto* s = dynamic_cast<AudioSource*>(&c)) drop(*s);
}

void AudioSystem::dump(nlohmann::json& d) const {
    nlohmann::json list = nlohmann::json::array();
    for (const SoundRecord& r : sounds_)
        list.push_back({{"frame", r.frame},
                        {"source", r.source},
                        {"clip", r.clip},
                        {"event", r.event},
                        {"volume", r.volume}});
    d["sounds"] = std::move(list);
}

AudioSource* playClipAtPoint(Engine& engine, const AudioClipRef& clip, Vector3 position, float volume) {
    if (!clip) return nullptr;
    SceneObject& o = engine.createObject("One shot audio");
    o.transform().setPosition(position);
    AudioSource& s = o.addComponent<AudioSource>();
    s.clip = clip;
    s.volume = volume;
    s.spatialBlend = 1;
    s.oneShot_ = true;
    if (AudioSystem* a = engine.subsystem<AudioSystem>()) {
        a->play(s, "oneshot");
        // A clip that cannot sound (empty) would otherwise leave its object behind.
        if (!s.playing_) engine.destroy(o);
    } else {
        engine.destroy(o);
    }
    return &s;
}

std::vector<AudioSource*> allAudioSources(Engine& engine) {
    return engine.findComponents<AudioSource>(true);
}

namespace {
const SubsystemRegistrar registrar(300, "audio", [](Engine& e) { return std::make_unique<AudioSystem>(e); });
} // namespace

} // namespace ks

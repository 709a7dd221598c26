#include "backends/sdl/sdl_mixer_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace ks {

namespace {

constexpr int kFirstChannels = 16;
constexpr int kChunkFrames = 1024; // ~23 ms: short enough for button clicks to feel immediate
constexpr size_t kFrameBytes = sizeof(int16_t) * SdlMixerDevice::kChannels;

// SDL_mixer is process-wide, so a second device would share and then close the first one's output.
bool deviceOpen = false;

int toMixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Runs on the audio thread for every piece of the channel's chunk that gets mixed.
void countMixedBytes(int, void*, int len, void* counter) {
    static_cast<std::atomic<uint64_t>*>(counter)->fetch_add(static_cast<uint64_t>(len),
                                                            std::memory_order_relaxed);
}

// Balance rather than constant power: a centred sound keeps its full level on both sides.
void applyPanning(int channel, float pan) {
    const float left = pan <= 0.0f ? 1.0f : 1.0f - pan;
    const float right = pan >= 0.0f ? 1.0f : 1.0f + pan;
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(left * 255.0f)),
                   static_cast<Uint8>(std::lround(right * 255.0f)));
}

int16_t toS16(float x) {
    const float scaled = std::round(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
    return static_cast<int16_t>(scaled);
}

} // namespace

std::unique_ptr<SdlMixerDevice> SdlMixerDevice::open(std::string& error) {
    if (deviceOpen) {
        error = "sound device: already open in this process";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("sound device: cannot start SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    // No format changes allowed: SDL converts for the hardware, so chunks can be built in one known format.
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, kChannels, kChunkFrames, nullptr, 0) != 0) {
        error = std::string("sound device: cannot open audio output: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerDevice> device(new SdlMixerDevice());
    deviceOpen = true;
    device->allocatedChannels_ = Mix_AllocateChannels(kFirstChannels);
    Mix_MasterVolume(MIX_MAX_VOLUME);
    OutputLimiter::Settings limit;
    limit.channels = kChannels;
    limit.sampleRate = kSampleRate;
    limit.makeupGain = 1.0f / kHeadroom;
    limit.ceiling = kCeiling;
    device->limiter_ = std::make_unique<OutputLimiter>(limit);
    Mix_SetPostMix(&SdlMixerDevice::postMix, device.get());
    error.clear();
    return device;
}

SdlMixerDevice::~SdlMixerDevice() {
    // Halt first: the chunks belong to this object and must not be mixed once it is gone.
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

void SdlMixerDevice::postMix(void* self, Uint8* stream, int len) {
    auto* device = static_cast<SdlMixerDevice*>(self);
    const size_t frames = static_cast<size_t>(std::max(len, 0)) / kFrameBytes;
    // The stream is the mixer's own buffer of native-endian 16-bit samples, suitably aligned.
    device->limiter_->process(reinterpret_cast<int16_t*>(stream), frames);
    device->framesMixed_.fetch_add(frames, std::memory_order_relaxed);
}

SdlMixerDevice::Voice* SdlMixerDevice::find(int voice) const {
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return nullptr;
    return voices_[static_cast<size_t>(voice)].get();
}

int SdlMixerDevice::createVoice() {
    auto slot = std::find(voices_.begin(), voices_.end(), nullptr);
    const int id = static_cast<int>(slot - voices_.begin());
    if (id >= allocatedChannels_) {
        int wanted = std::max(allocatedChannels_, kFirstChannels);
        while (wanted <= id)
            wanted *= 2;
        allocatedChannels_ = Mix_AllocateChannels(wanted);
    }
    if (slot == voices_.end()) slot = voices_.insert(voices_.end(), nullptr);
    *slot = std::make_unique<Voice>();
    Mix_Volume(id, MIX_MAX_VOLUME);
    return id;
}

void SdlMixerDevice::destroyVoice(int voice) {
    if (!find(voice)) return;
    Mix_HaltChannel(voice);
    voices_[static_cast<size_t>(voice)].reset();
}

SdlMixerDevice::CachedClip* SdlMixerDevice::cache(const ClipData& clip) {
    if (clip.sampleRate <= 0 || clip.channels <= 0 || clip.samples.empty() ||
        clip.samples.size() % static_cast<size_t>(clip.channels) != 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "sound clip '%s': unusable (rate %d, %d channels, %zu samples)",
                    clip.name.c_str(), clip.sampleRate, clip.channels, clip.samples.size());
        return nullptr;
    }
    auto& slot = clips_[clip.name];
    if (slot && slot->sourceRate == clip.sampleRate && slot->sourceChannels == clip.channels &&
        slot->sourceSamples == clip.samples.size())
        return slot.get();
    if (slot) {
        // Another clip took this name: nothing may keep mixing the old samples once they are freed.
        for (size_t i = 0; i < voices_.size(); ++i) {
            Voice* v = voices_[i].get();
            if (!v || v->clip != slot.get()) continue;
            Mix_HaltChannel(static_cast<int>(i));
            v->clip = nullptr;
            v->source = nullptr;
            v->resampled = false;
            v->pending = nullptr;
            v->partial.reset();
        }
    }

    auto made = std::make_unique<CachedClip>();
    const size_t channels = static_cast<size_t>(clip.channels);
    const size_t inFrames = clip.samples.size() / channels;
    const double step = static_cast<double>(clip.sampleRate) / kSampleRate;
    const size_t outFrames =
        std::max<size_t>(1, static_cast<size_t>(std::llround(static_cast<double>(inFrames) / step)));
    made->data.pcm.resize(outFrames * kFrameBytes);
    auto sample = [&](size_t frame, size_t channel) {
        return clip.samples[frame * channels + std::min(channel, channels - 1)];
    };
    for (size_t j = 0; j < outFrames; ++j) {
        // Linear resampling; the neighbour wraps so that looping clips stay seamless.
        const double t = static_cast<double>(j) * step;
        const size_t i0 = std::min(static_cast<size_t>(t), inFrames - 1);
        const size_t i1 = (i0 + 1) % inFrames;
        const float frac = static_cast<float>(t - static_cast<double>(i0));
        for (size_t c = 0; c < static_cast<size_t>(kChannels); ++c) {
            const float x = sample(i0, c) + (sample(i1, c) - sample(i0, c)) * frac;
            const int16_t s = toS16(x * kHeadroom);
            std::memcpy(made->data.pcm.data() + j * kFrameBytes + c * sizeof s, &s, sizeof s);
        }
    }
    made->data.chunk.allocated = 0;
    made->data.chunk.abuf = made->data.pcm.data();
    made->data.chunk.alen = static_cast<Uint32>(made->data.pcm.size());
    made->data.chunk.volume = MIX_MAX_VOLUME;
    made->frames = outFrames;
    made->sourceRate = clip.sampleRate;
    made->sourceChannels = clip.channels;
    made->sourceSamples = clip.samples.size();
    slot = std::move(made);
    return slot.get();
}

void SdlMixerDevice::applyEffects(int voice, Voice& v) {
    Mix_RegisterEffect(voice, countMixedBytes, nullptr, &v.bytesMixed);
    // Before the panning, which works on what the resampler gives.
    if (v.resampled) Mix_RegisterEffect(voice, &SdlMixerDevice::resample, nullptr, &v);
    applyPanning(voice, v.pan);
}

void SdlMixerDevice::resample(int, void* stream, int len, void* voice) {
    auto& v = *static_cast<Voice*>(voice);
    const CachedClip* clip = v.source.load(std::memory_order_acquire);
    if (!clip || clip->frames == 0) return;
    const double step = v.pitch.load(std::memory_order_relaxed);
    const double frames = static_cast<double>(clip->frames);
    const auto* pcm = reinterpret_cast<const int16_t*>(clip->data.pcm.data());
    auto* out = static_cast<int16_t*>(stream);
    const size_t n = static_cast<size_t>(std::max(len, 0)) / kFrameBytes;
    // A place given by the main thread is taken up once, before the first piece.
    if (const int64_t seek = v.seekFrame.exchange(-1); seek >= 0) v.readFrame = static_cast<double>(seek);
    double at = v.readFrame;
    for (size_t i = 0; i < n; ++i) {
        const size_t i0 = static_cast<size_t>(at);
        const size_t i1 = i0 + 1 < clip->frames ? i0 + 1 : 0; // the loop comes round
        const double frac = at - static_cast<double>(i0);
        for (size_t c = 0; c < static_cast<size_t>(kChannels); ++c) {
            const double a = pcm[i0 * kChannels + c], b = pcm[i1 * kChannels + c];
            out[i * kChannels + c] = static_cast<int16_t>(std::lround(a + (b - a) * frac));
        }
        at += step;
        if (at >= frames) at -= frames * std::floor(at / frames);
    }
    v.readFrame = at;
}

void SdlMixerDevice::start(int voice, Voice& v, Mix_Chunk* chunk, bool loop, size_t startFrame,
                           bool seamless) {
    // Effects are dropped whenever a channel's chunk ends or is replaced, so they are set on every start;
    // the byte count is reset only while no counting effect is registered.
    if (!seamless) {
        Mix_HaltChannel(voice);
        v.bytesMixed = 0;
        v.pending = nullptr;
        if (paused_) {
            v.pending = chunk;
            v.startFrame = startFrame;
            return;
        }
        applyEffects(voice, v);
    }
    // Starting a channel un-pauses it; silence it until it is paused again so nothing leaks out.
    Mix_Volume(voice, paused_ ? 0 : toMixVolume(v.volume));
    if (Mix_PlayChannel(voice, chunk, loop ? -1 : 0) < 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "sound voice %d: cannot play: %s", voice, Mix_GetError());
        return;
    }
    if (seamless) {
        v.bytesMixed = 0;
        applyEffects(voice, v);
    }
    if (paused_) {
        Mix_Pause(voice);
        Mix_Volume(voice, toMixVolume(v.volume));
    }
    v.startFrame = startFrame;
}

void SdlMixerDevice::play(int voice, const ClipData& clip, bool loop, float volume, float pan) {
    Voice* v = find(voice);
    if (!v) return;
    // A new start plays at the clip's own rate until a pitch is set again.
    Mix_HaltChannel(voice);
    v->resampled = false;
    v->pitch = 1.0f;
    v->loop = loop;
    v->volume = std::clamp(volume, 0.0f, 1.0f);
    v->pan = std::clamp(pan, -1.0f, 1.0f);
    CachedClip* cached = cache(clip);
    if (!cached) {
        stop(voice);
        return;
    }
    start(voice, *v, &cached->data.chunk, loop, 0, false);
    v->clip = cached;
    v->partial.reset(); // after start: the channel no longer reads it
}

void SdlMixerDevice::stop(int voice) {
    Voice* v = find(voice);
    if (!v) return;
    Mix_HaltChannel(voice);
    v->pending = nullptr;
    v->partial.reset();
}

void SdlMixerDevice::setVolume(int voice, float volume) {
    Voice* v = find(voice);
    if (!v) return;
    v->volume = std::clamp(volume, 0.0f, 1.0f);
    Mix_Volume(voice, toMixVolume(v->volume));
}

void SdlMixerDevice::setPan(int voice, float pan) {
    Voice* v = find(voice);
    if (!v) return;
    v->pan = std::clamp(pan, -1.0f, 1.0f);
    // Only the panning is re-set: registering the counter again would count every byte twice.
    applyPanning(voice, v->pan);
}

size_t SdlMixerDevice::positionFrames(const Voice& v) const {
    const uint64_t mixed = v.bytesMixed.load(std::memory_order_relaxed) / kFrameBytes;
    return static_cast<size_t>((v.startFrame + mixed) % v.clip->frames);
}

void SdlMixerDevice::setLoop(int voice, bool loop) {
    Voice* v = find(voice);
    if (!v || v->loop == loop) return;
    v->loop = loop;
    if (!loop) v->resampled = false; // the rest of a pass plays at the clip's rate, to its end
    if (!v->clip || !Mix_Playing(voice)) return;

    CachedClip& clip = *v->clip;
    const size_t at = positionFrames(*v);
    auto next = std::make_unique<PcmChunk>();
    if (loop) {
        // Keep going from here, and come round to here again: a copy of the clip rotated to start at `at`.
        next->pcm.resize(clip.data.pcm.size());
        const size_t split = at * kFrameBytes;
        std::copy(clip.data.pcm.begin() + static_cast<std::ptrdiff_t>(split), clip.data.pcm.end(),
                  next->pcm.begin());
        std::copy(clip.data.pcm.begin(), clip.data.pcm.begin() + static_cast<std::ptrdiff_t>(split),
                  next->pcm.end() - static_cast<std::ptrdiff_t>(split));
        next->chunk.abuf = next->pcm.data();
        next->chunk.alen = static_cast<Uint32>(next->pcm.size());
    } else {
        // Finish the pass that is playing: the rest of the clip from `at`, once.
        next->chunk.abuf = clip.data.pcm.data() + at * kFrameBytes;
        next->chunk.alen = static_cast<Uint32>((clip.frames - at) * kFrameBytes);
    }
    next->chunk.allocated = 0;
    next->chunk.volume = MIX_MAX_VOLUME;
    start(voice, *v, &next->chunk, loop, at, true);
    v->partial = std::move(next); // the old partial chunk, if any, is no longer mixed
}

void SdlMixerDevice::setPitch(int voice, float pitch) {
    Voice* v = find(voice);
    if (!v) return;
    v->pitch = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, 0.25f, 3.0f);
    if (v->resampled || !v->loop || !v->clip || pitch == 1.0f || !Mix_Playing(voice)) return;
    // From here on the resampler takes over where the channel is; once on, it stays on until the
    // voice starts again, so a pitch passing through 1 does not jump.
    v->source = v->clip;
    v->seekFrame = static_cast<int64_t>(positionFrames(*v));
    v->resampled = true;
    Mix_RegisterEffect(voice, &SdlMixerDevice::resample, nullptr, v);
    // Panning must come after the resampler: take it off and put it back.
    Mix_SetPanning(voice, 255, 255);
    applyPanning(voice, v->pan);
}

bool SdlMixerDevice::isPlaying(int voice) const {
    const Voice* v = find(voice);
    return v && (v->pending || Mix_Playing(voice) != 0);
}

void SdlMixerDevice::setMasterVolume(float volume) {
    Mix_MasterVolume(toMixVolume(volume));
}

void SdlMixerDevice::setPaused(bool paused) {
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
        return;
    }
    Mix_Resume(-1);
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice* v = voices_[i].get();
        if (!v || !v->pending) continue;
        Mix_Chunk* chunk = std::exchange(v->pending, nullptr);
        start(static_cast<int>(i), *v, chunk, v->loop, v->startFrame, false);
    }
}

} // namespace ks

#pragma once

#include <memory>
#include <string>

#include "engine/scene/field_codec.h"
#include "engine/sound/audio_device.h"

namespace ks {

// A loaded sound, shared by every source that plays it. Clips never change once loaded.
using AudioClipRef = std::shared_ptr<const ClipData>;

// In a scene a clip is its name: assets/sounds/NAME.ogg or NAME.wav. A clip that does not load is refused.
template <> struct FieldCodec<AudioClipRef> {
    static constexpr const char* name = "audio clip";
    static void read(const nlohmann::json& j, AudioClipRef& v, LoadContext& ctx);
    static nlohmann::json write(const AudioClipRef& v) {
        return v ? nlohmann::json(v->name) : nlohmann::json();
    }
    static void copy(const AudioClipRef& from, AudioClipRef& to, const CloneMap&) { to = from; }
    static bool isSet(const AudioClipRef& v) { return v != nullptr; }
};

} // namespace ks

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/sound/audio_clip.h"
#include "engine/sound/audio_system.h"

namespace ks {

void FieldCodec<AudioClipRef>::read(const nlohmann::json& j, AudioClipRef& v, LoadContext& ctx) {
    if (!j.is_string()) return ctx.error("expected a clip name (a file in sounds/ without .ogg or .wav)");
    std::string name = j.get<std::string>();
    std::string error;
    AudioClipRef clip;
    if (AudioSystem* audio = ctx.engine().subsystem<AudioSystem>()) {
        clip = audio->clip(name, error);
    } else if (SceneManager::validName(name)) {
        // An engine without the audio service (some tests) still checks and reads the clip.
        if (auto data = loadClip(ctx.engine().assets() / "sounds", name, error))
            clip = std::make_shared<const ClipData>(std::move(*data));
    } else {
        error = "\"" + name + "\" is not a clip name";
    }
    if (!clip) return ctx.error("clip \"" + name + "\": " + error);
    v = std::move(clip);
}

} // namespace ks

#include <system_error>

#include "engine/sound/audio_device.h"

namespace ks {

std::optional<ClipData> loadClip(const std::filesystem::path& dir, const std::string& name,
                                 std::string& error) {
    const std::filesystem::path ogg = dir / (name + ".ogg");
    std::error_code ec;
    if (std::filesystem::is_regular_file(ogg, ec)) return loadOggVorbis(ogg, error);
    return loadWav(dir / (name + ".wav"), error);
}

} // namespace ks

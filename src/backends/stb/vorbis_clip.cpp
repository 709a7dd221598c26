// Ogg Vorbis clips through stb's decoder (Debian's libstb): the music and the long effects, decoded
// whole when the clip first loads, as the WAV clips are.
#include <algorithm>
#include <climits>
#include <fstream>
#include <memory>

#include "engine/core/read_all.h"
#include "engine/sound/audio_device.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wshadow"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace ks {

namespace {

// stb_vorbis's error codes in words, for the one line a bad file gets.
const char* vorbisError(int code) {
    switch (code) {
    case VORBIS_outofmem:
        return "out of memory";
    case VORBIS_unexpected_eof:
        return "the file ends early (truncated?)";
    case VORBIS_invalid_setup:
        return "invalid Vorbis setup header";
    case VORBIS_invalid_stream:
        return "invalid Vorbis stream";
    case VORBIS_missing_capture_pattern:
        return "not an Ogg file (no capture pattern)";
    case VORBIS_invalid_stream_structure_version:
        return "unsupported Ogg stream version";
    case VORBIS_invalid_first_page:
        return "invalid first Ogg page";
    case VORBIS_bad_packet_type:
        return "unexpected packet type";
    case VORBIS_cant_find_last_page:
        return "cannot find the last Ogg page";
    case VORBIS_seek_failed:
        return "seek failed";
    case VORBIS_ogg_skeleton_not_supported:
        return "Ogg skeleton streams are not supported";
    case VORBIS_too_many_channels:
        return "too many channels";
    case VORBIS_feature_not_supported:
        return "uses a Vorbis feature the decoder lacks (floor 0)";
    default:
        break;
    }
    return "cannot decode the Vorbis stream";
}

struct CloseVorbis {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

// Longest clip decoded: ten minutes of stereo at 48 kHz, far past any clip the game ships, so a
// corrupt length cannot ask for gigabytes.
constexpr std::size_t kMaxSamples = 10ull * 60 * 48000 * 2;

} // namespace

std::optional<ClipData> loadOggVorbis(const std::filesystem::path& path, std::string& error) {
    const std::string where = path.string() + ": ";
    auto fail = [&](const std::string& message) -> std::optional<ClipData> {
        error = where + message;
        return std::nullopt;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open the file");
    const std::vector<uint8_t> bytes = readAll(in);
    if (in.bad()) return fail("read error");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail("the file is too large");

    int code = 0;
    std::unique_ptr<stb_vorbis, CloseVorbis> v(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr));
    if (!v) return fail(std::string("byte 0: ") + vorbisError(code));
    const stb_vorbis_info info = stb_vorbis_get_info(v.get());
    if (info.channels != 1 && info.channels != 2)
        return fail("unsupported channel count " + std::to_string(info.channels) + "; expected 1 or 2");
    if (info.sample_rate < 1000 || info.sample_rate > 384000)
        return fail("implausible sample rate " + std::to_string(info.sample_rate));

    ClipData clip;
    clip.name = path.stem().string();
    clip.sampleRate = static_cast<int>(info.sample_rate);
    clip.channels = info.channels;
    // The stream's own length, when its last page gives one, sizes the buffer once.
    const std::size_t frames = stb_vorbis_stream_length_in_samples(v.get());
    clip.samples.reserve(std::min(frames * static_cast<std::size_t>(info.channels), kMaxSamples));
    std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
    for (;;) {
        const int got = stb_vorbis_get_samples_float_interleaved(v.get(), info.channels, block.data(),
                                                                 static_cast<int>(block.size()));
        if (got <= 0) break;
        const std::size_t n = static_cast<std::size_t>(got) * static_cast<std::size_t>(info.channels);
        if (clip.samples.size() + n > kMaxSamples) return fail("longer than the ten minutes a clip may last");
        for (std::size_t i = 0; i < n; ++i)
            clip.samples.push_back(std::clamp(block[i], -1.0f, 1.0f));
    }
    if (const int e = stb_vorbis_get_error(v.get()); e != VORBIS__no_error && e != VORBIS_need_more_data)
        return fail(vorbisError(e));
    if (clip.samples.empty()) return fail("no audio in the stream");
    return clip;
}

} // namespace ks

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/core/read_all.h"
#include "engine/sound/audio_device.h"

namespace ks {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t readU16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t readU32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

bool tagIs(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// Returns an empty string when the format is one we decode.
std::string checkFormat(const Format& f) {
    const bool pcm = f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16);
    const bool flt = f.tag == kFormatFloat && f.bits == 32;
    if (!pcm && !flt)
        return "unsupported encoding (format " + std::to_string(f.tag) + ", " + std::to_string(f.bits) +
               " bits); expected 8/16-bit PCM or 32-bit float";
    if (f.channels != 1 && f.channels != 2)
        return "unsupported channel count " + std::to_string(f.channels) + "; expected 1 or 2";
    if (f.sampleRate < 1000 || f.sampleRate > 384000)
        return "implausible sample rate " + std::to_string(f.sampleRate);
    if (f.blockAlign != f.channels * f.bits / 8)
        return "block align " + std::to_string(f.blockAlign) + " does not match " +
               std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits";
    return {};
}

// A little-endian 16-bit sample, the common encoding.
float pcm16(const uint8_t* p) {
    return static_cast<float>(static_cast<int16_t>(p[0] | (p[1] << 8))) / 32768.0f;
}

float decodeSample(const std::vector<uint8_t>& b, size_t at, const Format& f) {
    if (f.bits == 8) return (static_cast<float>(b[at]) - 128.0f) / 128.0f;
    if (f.bits == 16) return pcm16(b.data() + at);
    const uint32_t raw = readU32(b, at);
    float v;
    std::memcpy(&v, &raw, sizeof v);
    // A NaN or infinity would poison the whole mix downstream.
    if (!std::isfinite(v)) return 0.0f;
    return std::clamp(v, -1.0f, 1.0f);
}

} // namespace

std::optional<ClipData> loadWav(const std::filesystem::path& path, std::string& error) {
    const std::string where = path.string() + ": ";
    auto fail = [&](const std::string& message) -> std::optional<ClipData> {
        error = where + message;
        return std::nullopt;
    };

    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open the file");
    const std::vector<uint8_t> bytes = readAll(in);
    if (in.bad()) return fail("read error");

    if (bytes.size() < 12)
        return fail("byte 0: " + std::to_string(bytes.size()) + " bytes is too short for a RIFF/WAVE header");
    if (!tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE")) return fail("byte 0: not a RIFF/WAVE file");

    std::optional<Format> format;
    size_t dataAt = 0, dataSize = 0;
    bool haveData = false;
    size_t at = 12;
    while (at < bytes.size() && !(format && haveData)) {
        if (bytes.size() - at < 8) return fail("byte " + std::to_string(at) + ": truncated chunk header");
        const std::string id(reinterpret_cast<const char*>(bytes.data() + at), 4);
        const size_t size = readU32(bytes, at + 4);
        const size_t body = at + 8;
        const size_t remaining = bytes.size() - body;
        if (size > remaining)
            return fail("byte " + std::to_string(at) + ": '" + id + "' chunk claims " + std::to_string(size) +
                        " bytes but only " + std::to_string(remaining) + " follow (truncated file?)");
        if (id == "fmt ") {
            if (size < 16)
                return fail("byte " + std::to_string(at) + ": fmt chunk of " + std::to_string(size) +
                            " bytes is too short");
            Format f;
            f.tag = readU16(bytes, body);
            f.channels = readU16(bytes, body + 2);
            f.sampleRate = static_cast<int>(std::min<uint32_t>(readU32(bytes, body + 4), 0x7fffffff));
            f.blockAlign = readU16(bytes, body + 12);
            f.bits = readU16(bytes, body + 14);
            // The extensible header carries the real encoding in the first two bytes of its sub-format.
            if (f.tag == kFormatExtensible) {
                if (size < 40)
                    return fail("byte " + std::to_string(at) + ": extensible fmt chunk of " +
                                std::to_string(size) + " bytes is too short");
                f.tag = readU16(bytes, body + 24);
            }
            if (const std::string problem = checkFormat(f); !problem.empty())
                return fail("byte " + std::to_string(at) + ": fmt chunk: " + problem);
            format = f;
        } else if (id == "data") {
            dataAt = body;
            dataSize = size;
            haveData = true;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1);
    }

    if (!format) return fail("no fmt chunk before the end of the file");
    if (!haveData) return fail("no data chunk before the end of the file");
    const size_t frameBytes = static_cast<size_t>(format->blockAlign);
    if (dataSize == 0) return fail("byte " + std::to_string(dataAt - 8) + ": data chunk holds no samples");
    if (dataSize % frameBytes != 0)
        return fail("byte " + std::to_string(dataAt - 8) + ": data chunk size " + std::to_string(dataSize) +
                    " is not a whole number of " + std::to_string(frameBytes) + "-byte frames");

    ClipData clip;
    clip.name = path.stem().string();
    clip.sampleRate = format->sampleRate;
    clip.channels = format->channels;
    const size_t sampleBytes = static_cast<size_t>(format->bits / 8);
    const size_t count = dataSize / sampleBytes;
    clip.samples.resize(count);
    // One loop per encoding, so the common 16-bit one runs without a test per sample.
    float* out = clip.samples.data();
    if (format->bits == 16)
        for (size_t i = 0; i < count; ++i)
            out[i] = pcm16(bytes.data() + dataAt + 2 * i);
    else
        for (size_t i = 0; i < count; ++i)
            out[i] = decodeSample(bytes, dataAt + i * sampleBytes, *format);
    error.clear();
    return clip;
}

} // namespace ks

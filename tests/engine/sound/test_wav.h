#pragma once

// Writes small 8-bit mono WAV files for tests: `seconds` of a square wave at 1000 samples a second.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace kstest {

inline void writeWav(const std::filesystem::path& file, float seconds) {
    const std::uint32_t rate = 1000;
    const std::uint32_t n = static_cast<std::uint32_t>(seconds * rate + 0.5f);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    out.write("RIFF", 4);
    u32(36 + n);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate); // bytes per second
    u16(1);    // block align
    u16(8);    // bits
    out.write("data", 4);
    u32(n);
    for (std::uint32_t i = 0; i < n; ++i)
        out.put(static_cast<char>((i / 5) % 2 ? 200 : 56));
}

} // namespace kstest

#pragma once

#include <cstdint>
#include <istream>
#include <vector>

namespace ks {

// Everything left in a stream, read in large blocks: a character at a time through stream iterators
// took most of a scene's first load, which reads every sound clip it names.
inline std::vector<std::uint8_t> readAll(std::istream& in) {
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kBlock = 1 << 16;
    for (;;) {
        const std::size_t at = bytes.size();
        bytes.resize(at + kBlock);
        in.read(reinterpret_cast<char*>(bytes.data() + at), static_cast<std::streamsize>(kBlock));
        const auto got = static_cast<std::size_t>(in.gcount());
        bytes.resize(at + got);
        if (got < kBlock) break;
    }
    return bytes;
}

} // namespace ks

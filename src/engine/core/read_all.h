#pragma once

#include <cstdint>
#include <istream>
#include <vector>

namespace ks {

// Everything left in a stream, read in large blocks: a character at a time through stream iterators
// took most of a scene's first load, which reads every sound clip it names.
inline std::vector<std::uint8_t> readAll(std::istream& in) {
    std::vector<std::uint8_t> bytes;
    // A file says how much is left: one allocation and one read (a clip of music is megabytes, and
    // growing block by block filled and copied it over and over).
    if (const auto at = in.tellg(); at >= 0 && in.seekg(0, std::ios::end)) {
        const auto end = in.tellg();
        in.seekg(at);
        if (end >= at && in) bytes.reserve(static_cast<std::size_t>(end - at));
    }
    in.clear(in.rdstate() & ~std::ios::failbit);
    constexpr std::size_t kBlock = 1 << 16;
    for (;;) {
        const std::size_t at = bytes.size();
        const std::size_t want = bytes.capacity() > at ? bytes.capacity() - at : kBlock;
        bytes.resize(at + want);
        in.read(reinterpret_cast<char*>(bytes.data() + at), static_cast<std::streamsize>(want));
        const auto got = static_cast<std::size_t>(in.gcount());
        bytes.resize(at + got);
        if (got < want || in.peek() == std::istream::traits_type::eof()) break;
    }
    return bytes;
}

} // namespace ks

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ks {

// A message made safe to print as one line: names and keys taken from files may hold line breaks or
// other control bytes, which would split an error in two or hide part of it.
inline std::string oneLine(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (b < 0x20 || b == 0x7f) {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else
            out += c;
    }
    return out;
}

// A name or key from a file, cut to about `max` bytes for a message: the start and the end, with the
// full length between them. A key of 200 MB in a scene must not become an error line of 200 MB.
inline std::string clipped(std::string_view text, std::size_t max = 96) {
    if (text.size() <= max) return std::string(text);
    auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; };
    std::size_t head = max / 2, tail = text.size() - max / 2;
    while (head > 0 && continuation(text[head]))
        --head; // never cut a UTF-8 sequence in two
    while (tail < text.size() && continuation(text[tail]))
        ++tail;
    return std::string(text.substr(0, head)) + "...(" + std::to_string(text.size()) + " bytes)..." +
           std::string(text.substr(tail));
}

} // namespace ks

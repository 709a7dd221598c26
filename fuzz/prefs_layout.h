#pragma once

// How one fuzz input becomes the files of a preference store: the first byte's low bit says whether a
// write-ahead log follows the database; if so the next two bytes (little-endian) give the database's
// length. The seed writer and the target both use this.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

struct PrefFiles {
    std::string_view db;
    std::string_view wal;
    bool hasWal = false;
};

inline PrefFiles splitPrefInput(const std::uint8_t* data, std::size_t size) {
    PrefFiles f;
    if (size == 0) return f;
    const char* bytes = reinterpret_cast<const char*>(data);
    if ((data[0] & 1) == 0 || size < 3) {
        f.db = std::string_view(bytes + 1, size - 1);
        return f;
    }
    std::size_t n = static_cast<std::size_t>(data[1]) | static_cast<std::size_t>(data[2]) << 8;
    n = n > size - 3 ? size - 3 : n;
    f.db = std::string_view(bytes + 3, n);
    f.wal = std::string_view(bytes + 3 + n, size - 3 - n);
    f.hasWal = true;
    return f;
}

inline std::string joinPrefInput(std::string_view db) {
    return std::string(1, '\0') + std::string(db);
}

inline std::string joinPrefInput(std::string_view db, std::string_view wal) {
    std::string out(1, '\1');
    out += static_cast<char>(db.size() & 0xff);
    out += static_cast<char>((db.size() >> 8) & 0xff);
    out += db;
    out += wal;
    return out;
}

} // namespace fuzz

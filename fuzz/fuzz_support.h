#pragma once

// What the fuzz targets share: a private scratch folder and the checks that turn a broken promise into
// a crash libFuzzer keeps.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace fuzz {

// Fails the input: libFuzzer saves it as a crash.
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

inline void require(bool ok, const std::string& what) {
    if (!ok) fail(what);
}

// A refusal is one or more lines, each non-empty, single and naming `where`.
inline void requireClearLines(const std::vector<std::string>& lines, const std::vector<std::string>& where,
                              const char* who) {
    require(!lines.empty(), std::string(who) + ": refused with no line");
    for (const std::string& l : lines) {
        require(!l.empty(), std::string(who) + ": an empty line");
        require(l.find('\n') == std::string::npos && l.find('\r') == std::string::npos,
                std::string(who) + ": a line with a line break: " + l);
        bool named = false;
        for (const std::string& w : where)
            named = named || l.find(w) != std::string::npos;
        require(named, std::string(who) + ": a line that names no file: " + l);
    }
}

// A folder of this process's own: under $FUZZ_SCRATCH (scripts/fuzz.sh removes it after the run, also
// after a crash), else on a memory file system when there is one (fsync is cheap there).
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (const char* given = std::getenv("FUZZ_SCRATCH"); given && *given)
            base = given;
        else if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path();
        auto d = base / ("kerbside-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(d, ec);
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(scratch(), e);
        });
        return d;
    }();
    return dir;
}

inline void writeFile(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    require(static_cast<bool>(out), "cannot write " + p.string());
}

} // namespace fuzz

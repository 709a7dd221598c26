#include "engine/app/log.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/one_line.h"

namespace ks {

const char* logLevelName(LogLevel l) {
    switch (l) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string text) {
    // Every entry is one line of the log, whatever it quotes.
    if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        text = oneLine(text);
    if (stderr_) std::fprintf(stderr, "[%s] %s\n", logLevelName(level), text.c_str());
    if (file_) *file_ << '[' << logLevelName(level) << "] " << text << '\n' << std::flush;
    if (lines_.size() < keep_)
        lines_.push_back({frame_, level, std::move(text)});
    else
        ++dropped_;
}

bool Log::openFile(const std::string& path) {
    auto f = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!*f) return false;
    file_ = std::move(f);
    return true;
}

} // namespace ks

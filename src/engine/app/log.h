#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace ks {

enum class LogLevel { Info, Warning, Error };
const char* logLevelName(LogLevel l);

struct LogLine {
    std::uint64_t frame = 0;
    LogLevel level = LogLevel::Info;
    std::string text;
};

// The engine log: information, warning and error lines to stderr and an optional file, and kept
// (bounded) for the runner's dump.
class Log {
public:
    void info(std::string text) { write(LogLevel::Info, std::move(text)); }
    void warning(std::string text) { write(LogLevel::Warning, std::move(text)); }
    void error(std::string text) { write(LogLevel::Error, std::move(text)); }
    void write(LogLevel level, std::string text);

    void setFrame(std::uint64_t f) { frame_ = f; }
    void setStderr(bool on) { stderr_ = on; }
    bool openFile(const std::string& path);
    const std::vector<LogLine>& lines() const { return lines_; }
    std::size_t dropped() const { return dropped_; }
    void setKeep(std::size_t maxLines) { keep_ = maxLines; }

private:
    std::uint64_t frame_ = 0;
    bool stderr_ = true;
    std::unique_ptr<std::ofstream> file_;
    std::vector<LogLine> lines_;
    std::size_t keep_ = 100000;
    std::size_t dropped_ = 0;
};

} // namespace ks

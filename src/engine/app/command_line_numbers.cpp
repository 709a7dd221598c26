#include "engine/app/command_line_numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace ks {

bool parseWholeNumber(const std::string& text, std::uint64_t min, std::uint64_t max, std::uint64_t& out) {
    if (text.empty() || text.size() > 40) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const auto d = static_cast<std::uint64_t>(c - '0');
        if (v > (UINT64_MAX - d) / 10) return false; // beyond 64 bits
        v = v * 10 + d;
    }
    if (v < min || v > max) return false;
    out = v;
    return true;
}

bool parsePositiveSeconds(const std::string& text, double max, double& out) {
    if (text.empty() || text.size() > 40) return false;
    // Decimal notation only: strtod alone would also take "nan", "inf" and hexadecimal.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE) return false;
    if (!std::isfinite(v) || !(v > 0) || v > max) return false;
    out = v;
    return true;
}

} // namespace ks

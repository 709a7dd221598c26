#pragma once

#include <cstdint>
#include <string>

namespace ks {

// Numbers as the command line takes them, decimal only: "010" is ten, never eight, and a sign, a
// "0x", a fraction or anything after the digits is refused rather than read some other way.

// Digits only, from `min` to `max`.
bool parseWholeNumber(const std::string& text, std::uint64_t min, std::uint64_t max, std::uint64_t& out);
// A finite decimal number greater than 0 and at most `max` ("0.5", "2", "1e3"; never "nan" or "inf").
bool parsePositiveSeconds(const std::string& text, double max, double& out);

} // namespace ks

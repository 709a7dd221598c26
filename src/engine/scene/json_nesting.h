#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ks {

// How deep JSON from a file may nest: far beyond any scene, template or script we write (under 20),
// and shallow enough that every walk over the parsed tree (building objects, copying settings,
// writing values back into messages) stays well inside the stack.
inline constexpr int kMaxJsonNesting = 256;

// The byte offset of the first '[' or '{' that opens level `limit + 1`, or nothing when the text
// never nests that deep. A flat scan (strings and escapes skipped, no recursion), run before the
// parser so that a hostile file never builds a deep tree at all. Text that is not JSON is left to
// the parser to report.
std::optional<std::size_t> firstTooDeep(std::string_view text, int limit = kMaxJsonNesting);

} // namespace ks

#pragma once

#include <string>
#include <string_view>

namespace ks {

// The one style every scene, template and build-list file is written in, by `kerbside --format-scenes`
// and by the generators in scripts/ (scripts/scene_json.py writes the same bytes):
// - two spaces of indentation; an object's keys one a line, in the order the file gives them;
// - a list of numbers only on one line ("position": [0, 1.5, -2]); every other list one item a line;
// - empty lists and objects as [] and {};
// - whole numbers as given; other numbers by the shortest text that reads back the same double, laid
//   out as Python's repr lays it out (0.1, 1.0, 1e-05, 1e+16);
// - strings in UTF-8, escaping only the quote, the backslash and control characters;
// - a newline at the end.
// Values are never changed. Text that does not parse, nests too deep or gives one key twice in an
// object (the loader would keep only the last) is refused: false, and `error` is one line naming
// `shownName` and the place.
bool formatSceneText(std::string_view text, const std::string& shownName, std::string& out,
                     std::string& error);

// The shortest text that reads back as `v`, as Python's repr(float) writes it. `v` is finite.
std::string shortestNumberText(double v);

} // namespace ks

#pragma once

#include "engine/app/run_options.h"

namespace ks {

// `kerbside --format-scenes [--check]`: every scene, scene part, template and the build list
// (assets/scenes/**/*.json, assets/templates/*.json) in the one style of engine/scene/scene_format.h.
// Rewrites the files not in it; with --check, names each of them instead and changes nothing. A file
// that does not parse is named with the place and left as it is. Exit 0 when every file is (now) in
// the style, 1 otherwise, 2 when the assets folder has no scenes.
int formatScenes(const RunOptions& o);

} // namespace ks

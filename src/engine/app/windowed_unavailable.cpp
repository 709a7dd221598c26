#include <cstdio>

#include "engine/app/windowed.h"

namespace ks {

// Builds without the window backend provide this weak fallback; the window backend's strong
// definition replaces it.
[[gnu::weak]] int runWindowed(const RunOptions&) {
    std::fprintf(stderr, "kerbside: this build has no window; run headless, for example\n"
                         "  kerbside --headless --scene Gameplay --frames 600 --dump state.json\n");
    return kExitBadArguments;
}

} // namespace ks

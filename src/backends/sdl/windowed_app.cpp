// The desktop's window loop: the shared windowed frame, as fast as the screen's refresh lets it.
#include "engine/app/windowed.h"
#include "backends/sdl/windowed_session.h"

namespace ks {

int runWindowed(const RunOptions& o) {
    int exitCode = kExitOk;
    auto session = WindowedSession::open(o, exitCode);
    if (!session) return exitCode;
    while (session->frame()) {
    }
    return session->finish();
}

} // namespace ks

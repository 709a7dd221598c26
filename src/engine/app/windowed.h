#pragma once

#include "engine/app/run_options.h"

namespace ks {

// Plays in a real window (when this build has one); returns the exit code.
int runWindowed(const RunOptions& o);

} // namespace ks

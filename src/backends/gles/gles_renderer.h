#pragma once

#include <memory>
#include <string>

#include "engine/render/renderer.h"

namespace ks {

// The OpenGL ES 3.0 renderer. Needs the window's context current on this thread for its whole life.
// `fontDirectory` holds DejaVuSans.ttf and DejaVuSans-Bold.ttf; empty looks in the usual places (the
// working directory's assets/fonts, the program's, the source tree's, the system's). Without fonts
// everything but text still draws, and lastError() says why.
std::unique_ptr<Renderer> makeGlesRenderer(const std::string& fontDirectory = {});

} // namespace ks

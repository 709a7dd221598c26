#include "backends/gles/software_rasteriser.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <initializer_list>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5_webgl.h>
#endif

namespace ks {

namespace {
const char* rendererName() {
#ifdef __EMSCRIPTEN__
    // WebGL names its renderer only as "WebKit WebGL" or the like; the browser tells the real one (ANGLE
    // over SwiftShader, say) through this extension, where it offers it.
    constexpr GLenum kUnmaskedRenderer = 0x9246;
    if (emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                          "WEBGL_debug_renderer_info"))
        if (const auto* name = glGetString(kUnmaskedRenderer)) return reinterpret_cast<const char*>(name);
#endif
    return reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}
} // namespace

bool isSoftwareRasteriser() {
    const char* name = rendererName();
    if (!name) return false;
    for (const char* s : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (std::strstr(name, s)) return true;
    return false;
}

} // namespace ks

#include "platform/backends/gles/software_rasteriser.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <initializer_list>

namespace ks {

bool isSoftwareRasteriser() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) return false;
    for (const char* s : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (std::strstr(name, s)) return true;
    return false;
}

} // namespace ks

#pragma once

#include <stb_truetype.h>

#include "backends/gles/font_face.h"

namespace ks {

struct FontFace::Info {
    stbtt_fontinfo font{};
};

} // namespace ks

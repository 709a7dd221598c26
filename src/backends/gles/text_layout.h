#pragma once

#include <string>
#include <vector>

#include "backends/gles/font_atlas.h"

namespace ks {

// One character's screen rectangle (pixels, y up) and its place in the atlas.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float s0, t0, s1, t1;
};

struct TextBox {
    float x = 0, y = 0, w = 0, h = 0; // origin bottom-left
    float size = 16;                  // font pixel height: ascender to descender
    int alignH = 0;                   // 0 left, 1 centre, 2 right
    int alignV = 0;                   // 0 top, 1 middle, 2 bottom
    bool wrap = false;
};

// UTF-8 to code points; each malformed byte becomes U+FFFD.
std::u32string decodeUtf8(const std::string& text);

// Lines of `text` at `size` pixels using `atlas` (scaled when baked at another size); wraps at spaces
// (and inside words too long for a line) when `wrapWidth` > 0.
std::vector<std::u32string> breakLines(const FontAtlas& atlas, const std::u32string& text, float size,
                                       float wrapWidth);
float lineWidth(const FontAtlas& atlas, const std::u32string& line, float size);
// Width of the widest line and height of all lines, unwrapped.
void measure(const FontAtlas& atlas, const std::string& text, float size, float& width, float& height);

// The quads that draw `text` inside `box`. Text overflowing the box is kept (the caller sizes boxes).
std::vector<GlyphQuad> layoutText(const FontAtlas& atlas, const std::string& text, const TextBox& box);

} // namespace ks

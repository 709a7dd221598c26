#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/gles/font_face.h"

namespace ks {

// Where a character's picture sits relative to the pen on the baseline (pixels, y up) and in the
// atlas (texture coordinates, t downwards as the bitmap's rows run).
struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
    float advance = 0;
};

// A font's characters rasterised at one pixel height into a single-channel coverage bitmap.
class FontAtlas {
public:
    // The characters a game's UI uses: Latin-1, typographic punctuation, arrows, stars, check marks.
    static const std::vector<std::pair<char32_t, char32_t>>& characterRanges();

    static std::optional<FontAtlas> bake(const FontFace& face, int pixelHeight, std::string& error);

    // The glyph for a character, or for '?' when the atlas lacks it.
    const Glyph& glyph(char32_t codepoint) const;
    float kerning(char32_t left, char32_t right) const { return face_->kerning(left, right) * scale_; }

    int pixelHeight() const { return pixelHeight_; }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; } // negative
    float lineHeight() const { return lineHeight_; }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& coverage() const { return coverage_; }

private:
    const FontFace* face_ = nullptr; // not owned: the renderer keeps its faces for as long as their atlases
    int pixelHeight_ = 0;
    float scale_ = 0, ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> coverage_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    Glyph missing_;
};

} // namespace ks

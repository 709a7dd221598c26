#include "backends/gles/font_atlas.h"

#include <cmath>

#include "backends/gles/stb_font_info.h"

namespace ks {

const std::vector<std::pair<char32_t, char32_t>>& FontAtlas::characterRanges() {
    static const std::vector<std::pair<char32_t, char32_t>> ranges = {
        {0x20, 0x7E},     // ASCII
        {0xA0, 0xFF},     // Latin-1: accents, currency, degree sign
        {0x2010, 0x2026}, // dashes, quotes, bullet, ellipsis
        {0x20AC, 0x20AC}, // euro
        {0x2122, 0x2122}, // trade mark
        {0x2190, 0x2195}, // arrows
        {0x25B2, 0x25BA}, // play and up triangles
        {0x25BC, 0x25C4}, // down and back triangles
        {0x2605, 0x2606}, // stars
        {0x266A, 0x266B}, // notes
        {0x2713, 0x2717}, // check and cross marks
    };
    return ranges;
}

std::optional<FontAtlas> FontAtlas::bake(const FontFace& face, int pixelHeight, std::string& error) {
    if (pixelHeight < 1 || pixelHeight > 512) {
        error = "font atlas: pixel height " + std::to_string(pixelHeight) + " is outside 1..512";
        return std::nullopt;
    }
    // Only characters the font has: stb would otherwise give them all one "missing" box.
    std::vector<int> codepoints;
    for (const auto& [first, last] : characterRanges())
        for (char32_t c = first; c <= last; ++c)
            if (face.hasGlyph(c)) codepoints.push_back(static_cast<int>(c));
    std::vector<stbtt_packedchar> packed(codepoints.size());
    stbtt_pack_range range{};
    range.font_size = static_cast<float>(pixelHeight);
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();

    // Grow the bitmap until every glyph fits.
    FontAtlas atlas;
    bool fits = false;
    int side = 128;
    for (; side <= 4096 && !fits; side *= 2) {
        atlas.coverage_.assign(static_cast<std::size_t>(side) * side, 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, atlas.coverage_.data(), side, side, 0, 2, nullptr)) break;
        fits = stbtt_PackFontRanges(&pc, face.data(), 0, &range, 1) != 0;
        stbtt_PackEnd(&pc);
        if (fits) break;
    }
    if (!fits) {
        error = "font atlas: " + std::to_string(pixelHeight) + " px glyphs do not fit a 4096x4096 bitmap";
        return std::nullopt;
    }
    atlas.face_ = &face;
    atlas.pixelHeight_ = pixelHeight;
    atlas.width_ = atlas.height_ = side;
    atlas.scale_ = face.scaleForPixelHeight(static_cast<float>(pixelHeight));
    atlas.ascent_ = face.ascent() * atlas.scale_;
    atlas.descent_ = face.descent() * atlas.scale_;
    atlas.lineHeight_ = (face.ascent() - face.descent() + face.lineGap()) * atlas.scale_;

    const float inv = 1.0f / static_cast<float>(side);
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        Glyph g;
        g.x0 = p.xoff;
        g.x1 = p.xoff2;
        g.y0 = -p.yoff2; // stb measures y downwards from the baseline
        g.y1 = -p.yoff;
        g.s0 = p.x0 * inv;
        g.t0 = p.y0 * inv;
        g.s1 = p.x1 * inv;
        g.t1 = p.y1 * inv;
        g.advance = p.xadvance;
        atlas.glyphs_.emplace(static_cast<char32_t>(codepoints[i]), g);
    }
    auto question = atlas.glyphs_.find(U'?');
    if (question != atlas.glyphs_.end()) atlas.missing_ = question->second;
    return atlas;
}

const Glyph& FontAtlas::glyph(char32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? missing_ : it->second;
}

} // namespace ks

#include "backends/gles/font_face.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "backends/gles/stb_font_info.h"
#include "engine/core/read_all.h"

namespace ks {

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the font: " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<FontFace> face(new FontFace());
    face->data_ = readAll(in);
    face->info_ = std::make_unique<Info>();
    // stb reads offsets from the file without checking them against its length, so refuse anything that
    // is not plainly a TrueType or OpenType file before handing it over.
    const auto& d = face->data_;
    bool header =
        d.size() >= 12 && ((d[0] == 0 && d[1] == 1 && d[2] == 0 && d[3] == 0) ||
                           std::memcmp(d.data(), "true", 4) == 0 || std::memcmp(d.data(), "OTTO", 4) == 0);
    if (!header || stbtt_GetFontOffsetForIndex(d.data(), 0) != 0 ||
        !stbtt_InitFont(&face->info_->font, d.data(), 0)) {
        error = path + ": not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&face->info_->font, &face->ascent_, &face->descent_, &face->lineGap_);
    if (face->ascent_ - face->descent_ <= 0) {
        error = path + ": the font has no height (ascent " + std::to_string(face->ascent_) + ", descent " +
                std::to_string(face->descent_) + ")";
        return nullptr;
    }
    return face;
}

float FontFace::scaleForPixelHeight(float pixelHeight) const {
    return stbtt_ScaleForPixelHeight(&info_->font, pixelHeight);
}

bool FontFace::hasGlyph(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint)) != 0;
}

int FontFace::kerning(char32_t left, char32_t right) const {
    unsigned long long key = (static_cast<unsigned long long>(left) << 32) | right;
    auto it = kerning_.find(key);
    if (it != kerning_.end()) return it->second;
    int k = stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(left), static_cast<int>(right));
    kerning_.emplace(key, k);
    return k;
}

} // namespace ks

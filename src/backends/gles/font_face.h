#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ks {

// One TrueType font file, kept in memory for baking glyphs and looking up kerning.
class FontFace {
public:
    // Null with `error` naming the file when it cannot be read or is not a TrueType font.
    static std::unique_ptr<FontFace> load(const std::string& path, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Font units to pixels for a font whose ascender-to-descender height is `pixelHeight`.
    float scaleForPixelHeight(float pixelHeight) const;
    // In font units; descent is negative.
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int lineGap() const { return lineGap_; }
    bool hasGlyph(char32_t codepoint) const;
    // The extra advance between two characters, in font units (usually negative, as in "AV").
    int kerning(char32_t left, char32_t right) const;

    const unsigned char* data() const { return data_.data(); }
    // stb_truetype's record of the font, defined in stb_font_info.h for the files that bake glyphs.
    struct Info;
    const Info& info() const { return *info_; }

private:
    FontFace() = default;
    std::vector<unsigned char> data_;
    std::unique_ptr<Info> info_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    mutable std::unordered_map<unsigned long long, int> kerning_; // looked up on every drawn pair
};

} // namespace ks

#include "backends/gles/text_layout.h"

#include <algorithm>
#include <cmath>

namespace ks {

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= n)) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

float lineWidth(const FontAtlas& atlas, const std::u32string& line, float size) {
    float scale = size / static_cast<float>(atlas.pixelHeight());
    float w = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        w += atlas.glyph(line[i]).advance;
        if (i + 1 < line.size()) w += atlas.kerning(line[i], line[i + 1]);
    }
    return w * scale;
}

namespace {

// Greedy wrapping of one paragraph (no '\n' inside).
void wrapParagraph(const FontAtlas& atlas, const std::u32string& para, float size, float width,
                   std::vector<std::u32string>& lines) {
    std::u32string line;
    std::size_t i = 0;
    while (i < para.size()) {
        // The next word with the spaces before it.
        std::size_t wordStart = i;
        while (i < para.size() && para[i] == U' ')
            ++i;
        while (i < para.size() && para[i] != U' ')
            ++i;
        std::u32string word = para.substr(wordStart, i - wordStart);
        std::u32string candidate = line + word;
        if (line.empty() || lineWidth(atlas, candidate, size) <= width) {
            line = std::move(candidate);
        } else {
            lines.push_back(line);
            std::size_t firstLetter = word.find_first_not_of(U' ');
            line = firstLetter == std::u32string::npos ? std::u32string() : word.substr(firstLetter);
        }
        // A word wider than the whole line is cut between letters.
        while (line.size() > 1 && lineWidth(atlas, line, size) > width) {
            std::size_t fit = 1;
            while (fit < line.size() && lineWidth(atlas, line.substr(0, fit + 1), size) <= width)
                ++fit;
            lines.push_back(line.substr(0, fit));
            line = line.substr(fit);
        }
    }
    lines.push_back(line);
}

} // namespace

std::vector<std::u32string> breakLines(const FontAtlas& atlas, const std::u32string& text, float size,
                                       float wrapWidth) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(U'\n', start);
        std::u32string para =
            text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        if (!para.empty() && para.back() == U'\r') para.pop_back();
        if (wrapWidth > 0)
            wrapParagraph(atlas, para, size, wrapWidth, lines);
        else
            lines.push_back(para);
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return lines;
}

void measure(const FontAtlas& atlas, const std::string& text, float size, float& width, float& height) {
    auto lines = breakLines(atlas, decodeUtf8(text), size, 0);
    width = 0;
    for (const auto& line : lines)
        width = std::max(width, lineWidth(atlas, line, size));
    float scale = size / static_cast<float>(atlas.pixelHeight());
    height = text.empty() ? 0 : static_cast<float>(lines.size()) * atlas.lineHeight() * scale;
}

std::vector<GlyphQuad> layoutText(const FontAtlas& atlas, const std::string& text, const TextBox& box) {
    std::vector<GlyphQuad> quads;
    if (text.empty() || !(box.size > 0)) return quads;
    const float scale = box.size / static_cast<float>(atlas.pixelHeight());
    // At the baked size, pens on whole pixels keep the glyphs exactly as rasterised.
    const bool snap = std::fabs(scale - 1.0f) < 1e-3f;
    auto lines = breakLines(atlas, decodeUtf8(text), box.size, box.wrap ? box.w : 0);
    const float lineHeight = atlas.lineHeight() * scale;
    const float blockHeight = static_cast<float>(lines.size()) * lineHeight;
    float top = box.y + box.h;
    if (box.alignV == 1)
        top = box.y + (box.h + blockHeight) * 0.5f;
    else if (box.alignV == 2)
        top = box.y + blockHeight;

    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::u32string& line = lines[l];
        float baseline = top - static_cast<float>(l) * lineHeight - atlas.ascent() * scale;
        float width = lineWidth(atlas, line, box.size);
        float pen = box.x;
        if (box.alignH == 1)
            pen = box.x + (box.w - width) * 0.5f;
        else if (box.alignH == 2)
            pen = box.x + box.w - width;
        if (snap) {
            pen = std::round(pen);
            baseline = std::round(baseline);
        }
        for (std::size_t i = 0; i < line.size(); ++i) {
            const Glyph& g = atlas.glyph(line[i]);
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                GlyphQuad q{pen + g.x0 * scale,
                            baseline + g.y0 * scale,
                            pen + g.x1 * scale,
                            baseline + g.y1 * scale,
                            g.s0,
                            g.t0,
                            g.s1,
                            g.t1};
                quads.push_back(q);
            }
            pen += g.advance * scale;
            if (i + 1 < line.size()) pen += atlas.kerning(line[i], line[i + 1]) * scale;
            if (snap) pen = std::round(pen);
        }
    }
    return quads;
}

} // namespace ks

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "backends/gles/text_layout.h"

namespace ks {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        face_ = FontFace::load(std::string(KS_SOURCE_ASSETS) + "/fonts/DejaVuSans.ttf", error);
        ASSERT_TRUE(face_) << error;
        auto baked = FontAtlas::bake(*face_, 20, error);
        ASSERT_TRUE(baked) << error;
        atlas_ = std::make_unique<FontAtlas>(std::move(*baked));
    }
    static void TearDownTestSuite() {
        atlas_.reset();
        face_.reset();
    }
    static float inkLeft(const std::vector<GlyphQuad>& q) {
        float v = 1e9f;
        for (const auto& g : q)
            v = std::min(v, g.x0);
        return v;
    }
    static float inkRight(const std::vector<GlyphQuad>& q) {
        float v = -1e9f;
        for (const auto& g : q)
            v = std::max(v, g.x1);
        return v;
    }
    static float inkTop(const std::vector<GlyphQuad>& q) {
        float v = -1e9f;
        for (const auto& g : q)
            v = std::max(v, g.y1);
        return v;
    }
    static float inkBottom(const std::vector<GlyphQuad>& q) {
        float v = 1e9f;
        for (const auto& g : q)
            v = std::min(v, g.y0);
        return v;
    }
    static std::unique_ptr<FontFace> face_;
    static std::unique_ptr<FontAtlas> atlas_;
};

std::unique_ptr<FontFace> TextLayoutTest::face_;
std::unique_ptr<FontAtlas> TextLayoutTest::atlas_;

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    const std::pair<std::string, std::u32string> cases[] = {
        {"Ab", U"Ab"},
        {"caf\xC3\xA9", U"caf\u00E9"},
        {"\xE2\x82\xAC"
         "5",
         U"\u20AC"
         "5"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"x\xC3", U"x\uFFFD"},                   // cut short
        {"\x80z", U"\uFFFDz"},                   // stray continuation byte
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // a surrogate
        {"\xFF", U"\uFFFD"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(decodeUtf8(in), out) << in;
}

TEST_F(TextLayoutTest, AtlasHoldsTheGameCharactersAndFallsBackToQuestionMark) {
    for (char32_t c : {U'A', U'g', U'0', U'\u00E9', U'\u20AC', U'\u2605', U'\u2713'})
        EXPECT_GT(atlas_->glyph(c).advance, 0.0f) << static_cast<unsigned>(c);
    const Glyph& q = atlas_->glyph(U'?');
    const Glyph& missing = atlas_->glyph(U'\u4E2D'); // a character outside the baked set
    EXPECT_EQ(missing.s0, q.s0);
    EXPECT_EQ(missing.advance, q.advance);
    // Coverage is really there: the bitmap is not blank.
    EXPECT_GT(
        std::count_if(atlas_->coverage().begin(), atlas_->coverage().end(), [](auto v) { return v > 128; }),
        500);
}

TEST_F(TextLayoutTest, MeasureCountsLinesAndTheWidestOne) {
    float w1, h1, w2, h2;
    measure(*atlas_, "there", 20, w1, h1);
    measure(*atlas_, "Hi\nthere", 20, w2, h2);
    EXPECT_FLOAT_EQ(w2, w1);
    EXPECT_FLOAT_EQ(h2, 2 * h1);
    EXPECT_NEAR(h1, atlas_->lineHeight(), 1e-4f);
    float w40, h40;
    measure(*atlas_, "there", 40, w40, h40); // scaled from the 20 px atlas
    EXPECT_NEAR(w40, 2 * w1, 1e-3f);
    EXPECT_NEAR(h40, 2 * h1, 1e-3f);
}

TEST_F(TextLayoutTest, WrappingKeepsLinesInsideTheWidth) {
    const std::u32string text = U"the quick brown fox jumps over the lazy dog";
    const float width = lineWidth(*atlas_, U"the quick br", 20);
    auto lines = breakLines(*atlas_, text, 20, width);
    ASSERT_GT(lines.size(), 2u);
    std::u32string joined;
    for (const auto& l : lines) {
        EXPECT_LE(lineWidth(*atlas_, l, 20), width) << std::string(l.begin(), l.end());
        EXPECT_FALSE(l.empty());
        EXPECT_NE(l.front(), U' '); // a line does not start with the space that broke it
        joined += (joined.empty() ? U"" : U" ") + l;
    }
    EXPECT_EQ(joined, text);

    // A word longer than the line is cut, not left sticking out.
    auto cut = breakLines(*atlas_, U"Supercalifragilistic", 20, lineWidth(*atlas_, U"Super", 20));
    ASSERT_GT(cut.size(), 2u);
    std::u32string rejoined;
    for (const auto& l : cut) {
        EXPECT_LE(lineWidth(*atlas_, l, 20), lineWidth(*atlas_, U"Super", 20));
        rejoined += l;
    }
    EXPECT_EQ(rejoined, U"Supercalifragilistic");
}

TEST_F(TextLayoutTest, AlignmentPlacesTheInkInTheBox) {
    TextBox box{100, 50, 300, 80, 20, 0, 0, false};
    struct Case {
        int h, v;
    };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
        box.alignH = c.h;
        box.alignV = c.v;
        auto q = layoutText(*atlas_, "Hg", box);
        ASSERT_EQ(q.size(), 2u);
        EXPECT_GE(inkLeft(q), box.x - 1);
        EXPECT_LE(inkRight(q), box.x + box.w + 1);
        EXPECT_LE(inkTop(q), box.y + box.h + 1);
        EXPECT_GE(inkBottom(q), box.y - 1);
        float cx = (inkLeft(q) + inkRight(q)) / 2, cy = (inkTop(q) + inkBottom(q)) / 2;
        if (c.h == 0) {
            EXPECT_LT(inkLeft(q), box.x + 3);
        }
        if (c.h == 1) {
            EXPECT_NEAR(cx, box.x + box.w / 2, 3);
        }
        if (c.h == 2) {
            EXPECT_GT(inkRight(q), box.x + box.w - 4);
        }
        if (c.v == 0) {
            EXPECT_GT(inkTop(q), box.y + box.h - 8);
        }
        if (c.v == 1) {
            EXPECT_NEAR(cy, box.y + box.h / 2, 4);
        }
        if (c.v == 2) {
            EXPECT_LT(inkBottom(q), box.y + 8);
        }
    }
}

TEST_F(TextLayoutTest, SpacesAndEmptyTextDrawNothing) {
    TextBox box{0, 0, 100, 30, 20, 0, 0, false};
    EXPECT_TRUE(layoutText(*atlas_, "", box).empty());
    EXPECT_TRUE(layoutText(*atlas_, "   ", box).empty());
    box.size = 0;
    EXPECT_TRUE(layoutText(*atlas_, "abc", box).empty());
}

} // namespace
} // namespace ks

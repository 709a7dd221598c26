#include "render_fixture.h"

namespace ks::test {
namespace {

class UiRender : public RenderFixture {
protected:
    void TearDown() override { EXPECT_EQ(renderer_->lastError(), ""); }

    Image draw(const std::vector<UiCommand>& ui) {
        CameraView c = camera({0, 0, -5}, {});
        c.clearColor = Color::black();
        renderer_->beginFrame(kWidth, kHeight);
        renderer_->drawView(c, {});
        renderer_->drawUi(ui);
        return renderer_->readPixels();
    }
    // Pixels brighter than `level` inside and outside a UI rect (origin bottom-left).
    static std::pair<int, int> litPixels(const Image& image, float x, float y, float w, float h,
                                         int level = 60) {
        int inside = 0, outside = 0;
        for (int row = 0; row < image.height; ++row)
            for (int col = 0; col < image.width; ++col) {
                if (image.pixel(col, row)[0] <= level) continue;
                float uy = static_cast<float>(image.height - 1 - row);
                bool in = col >= x && col < x + w && uy >= y && uy < y + h;
                ++(in ? inside : outside);
            }
        return {inside, outside};
    }
};

TEST_F(UiRender, ARotatedQuadTurnsAboutItsCentre) {
    // A tall bar turned a quarter turn lies flat across the same centre.
    UiQuad bar;
    bar.x = 90, bar.y = 40, bar.w = 20, bar.h = 120;
    bar.color = Color::white();
    bar.rotation = 90;
    Image image = draw({bar});
    auto [flatInside, flatOutside] = litPixels(image, 40, 90, 120, 20);
    EXPECT_GT(flatInside, 2000);
    EXPECT_LT(flatOutside, 100);
}

TEST_F(UiRender, TextPixelsStayInsideTheirRect) {
    UiText text;
    text.text = "Level 12";
    text.x = 60;
    text.y = 90;
    text.w = 200;
    text.h = 50;
    text.size = 32;
    text.color = Color::white();
    text.alignH = 1;
    text.alignV = 1;
    for (bool bold : {false, true}) {
        text.bold = bold;
        Image image = draw({text});
        auto [inside, outside] = litPixels(image, text.x, text.y, text.w, text.h);
        EXPECT_GT(inside, 300) << "bold " << bold;
        EXPECT_EQ(outside, 0) << "bold " << bold;
    }
    // Bold ink is heavier than regular ink.
    text.bold = false;
    auto regular = litPixels(draw({text}), text.x, text.y, text.w, text.h).first;
    text.bold = true;
    auto heavy = litPixels(draw({text}), text.x, text.y, text.w, text.h).first;
    EXPECT_GT(heavy, regular * 1.15);
}

TEST_F(UiRender, WrappedTextGrowsDownwardsAndMeasureMatchesTheInk) {
    Vector2 size = renderer_->measureText("Hello", 24, false);
    EXPECT_GT(size.x, 40);
    EXPECT_LT(size.x, 90);
    Vector2 two = renderer_->measureText("Hello\nHello", 24, false);
    EXPECT_FLOAT_EQ(two.x, size.x);
    EXPECT_FLOAT_EQ(two.y, 2 * size.y);

    UiText text;
    text.text = "one two three four five six";
    text.x = 20;
    text.y = 20;
    text.w = 110;
    text.h = 200;
    text.size = 20;
    text.wrap = true;
    Image image = draw({text});
    auto [inside, outside] = litPixels(image, text.x, text.y, text.w, text.h);
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0) << "wrapped lines stay within the width";
    // Top-aligned: the block starts at the top of the rect and fills several lines below it.
    int lowest = image.height;
    for (int row = 0; row < image.height; ++row)
        for (int col = 0; col < image.width; ++col)
            if (image.pixel(col, row)[0] > 60) lowest = std::min(lowest, image.height - 1 - row);
    // Lines are `size` apart: a third line's baseline sits 40 px under the first's.
    EXPECT_LT(lowest, 220 - 2 * 20 - 8) << "at least three lines";
}

TEST_F(UiRender, QuadsAndTextPaintInListOrder) {
    UiQuad back;
    back.x = 40;
    back.y = 40;
    back.w = 200;
    back.h = 100;
    back.color = {0, 0, 1, 1};
    UiText label;
    label.text = "\u2605 OK \u2605";
    label.x = 40;
    label.y = 40;
    label.w = 200;
    label.h = 100;
    label.size = 40;
    label.alignH = 1;
    label.alignV = 1;
    label.bold = true;
    label.color = Color::white();
    UiQuad cover = back;
    cover.x = 140; // hides the right half of the text
    cover.w = 100;
    cover.color = {1, 0, 0, 0.5f};

    Image image = draw({back, label, cover});
    auto [leftText, a] = litPixels(image, 40, 40, 100, 100, 200);
    EXPECT_GT(leftText, 50) << "white text on the left half";
    // The right half: red at half alpha over blue, and over the text it is pink, never pure white.
    int white = 0;
    for (int row = kHeight - 140; row < kHeight - 40; ++row)
        for (int col = 141; col < 240; ++col) {
            const std::uint8_t* p = image.pixel(col, row);
            EXPECT_GE(p[0], 120);
            if (p[1] > 240) ++white;
        }
    EXPECT_EQ(white, 0);
    EXPECT_TRUE(pixelNear(image, 235, kHeight - 45, 128, 0, 128, 3)) << "red half over blue";

    // A partly filled bar: the caller shrinks the rect and the uvs together.
    Image image2 = draw({UiQuad{10, 10, 50, 20, Color::green(), 0, 0, 0, 0.5f, 1}});
    EXPECT_TRUE(pixelNear(image2, 30, kHeight - 20, 0, 255, 0, 0));
    EXPECT_TRUE(pixelNear(image2, 70, kHeight - 20, 0, 0, 0, 0));
}

TEST_F(UiRender, TexturedQuadShowsTheImageUprightAndSubRects) {
    // Top half red, bottom half blue, as a PNG would hold it (top row first).
    Image picture = Image::filled(4, 4, 0, 0, 255);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            picture.pixel(x, y)[0] = 255;
            picture.pixel(x, y)[2] = 0;
        }
    TextureId t = renderer_->createTexture(picture, false);
    ASSERT_NE(t, 0u) << renderer_->lastError();
    UiQuad whole{100, 100, 80, 80, Color::white(), t, 0, 0, 1, 1};
    UiQuad bottomOnly{200, 100, 80, 80, Color::white(), t, 0, 0, 1, 0.4f};
    Image image = draw({whole, bottomOnly});
    EXPECT_TRUE(pixelNear(image, 140, kHeight - 1 - 170, 255, 0, 0, 3))
        << "top of the quad is the image's top";
    EXPECT_TRUE(pixelNear(image, 140, kHeight - 1 - 110, 0, 0, 255, 3));
    EXPECT_TRUE(pixelNear(image, 240, kHeight - 1 - 170, 0, 0, 255, 3))
        << "v up to 0.4 stays in the blue half";
    renderer_->releaseTexture(t);
}

} // namespace
} // namespace ks::test

// Nine-slice cutting: corners keep their size, edges stretch one way, the centre fills.
#include <gtest/gtest.h>

#include "engine/ui/ui_image.h"

namespace {

ks::UiQuad whole(float x, float y, float w, float h) {
    ks::UiQuad q;
    q.x = x, q.y = y, q.w = w, q.h = h;
    q.texture = 7;
    q.color = {0.5f, 0.5f, 0.5f, 1};
    return q;
}

TEST(SliceQuad, CornersKeepTheirSizeEdgesStretchOneWayAndTheCentreFills) {
    // A 128-pixel picture with 40-pixel borders, drawn at half a screen pixel per texture pixel.
    auto pieces = ks::sliceQuad(whole(100, 50, 380, 110), 128, 128, {40, 40, 40, 40}, 0.5f);
    ASSERT_EQ(pieces.size(), 9u);
    const ks::UiQuad& bottomLeft = pieces[0];
    EXPECT_FLOAT_EQ(bottomLeft.x, 100);
    EXPECT_FLOAT_EQ(bottomLeft.y, 50);
    EXPECT_FLOAT_EQ(bottomLeft.w, 20);
    EXPECT_FLOAT_EQ(bottomLeft.h, 20);
    EXPECT_FLOAT_EQ(bottomLeft.u1, 40.0f / 128);
    EXPECT_FLOAT_EQ(bottomLeft.v1, 40.0f / 128);
    const ks::UiQuad& bottomEdge = pieces[1]; // stretched along x only
    EXPECT_FLOAT_EQ(bottomEdge.w, 340);
    EXPECT_FLOAT_EQ(bottomEdge.h, 20);
    const ks::UiQuad& leftEdge = pieces[3]; // stretched along y only
    EXPECT_FLOAT_EQ(leftEdge.w, 20);
    EXPECT_FLOAT_EQ(leftEdge.h, 70);
    const ks::UiQuad& centre = pieces[4];
    EXPECT_FLOAT_EQ(centre.u0, 40.0f / 128);
    EXPECT_FLOAT_EQ(centre.u1, 88.0f / 128);
    const ks::UiQuad& topRight = pieces[8];
    EXPECT_FLOAT_EQ(topRight.x + topRight.w, 480);
    EXPECT_FLOAT_EQ(topRight.y + topRight.h, 160);
    EXPECT_FLOAT_EQ(topRight.u1, 1);
    EXPECT_FLOAT_EQ(topRight.v1, 1);
    float area = 0;
    for (const auto& p : pieces) {
        EXPECT_EQ(p.texture, 7u);
        EXPECT_FLOAT_EQ(p.color.r, 0.5f);
        area += p.w * p.h;
    }
    EXPECT_FLOAT_EQ(area, 380 * 110);
}

TEST(SliceQuad, CornersTooBigForTheRectShrinkTogetherAndEmptySlicesAreLeftOut) {
    // 30 pixels high cannot hold two 20-pixel corners: each becomes 15.
    auto pieces = ks::sliceQuad(whole(0, 0, 200, 30), 128, 128, {40, 40, 40, 40}, 0.5f);
    ASSERT_EQ(pieces.size(), 6u); // no middle row
    EXPECT_FLOAT_EQ(pieces[0].h, 15);
    EXPECT_FLOAT_EQ(pieces[0].w, 20);
    EXPECT_FLOAT_EQ(pieces[3].y, 15);
    // Borders only left and right: three slices side by side.
    auto row = ks::sliceQuad(whole(0, 0, 200, 30), 128, 64, {32, 32, 0, 0}, 1);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_FLOAT_EQ(row[0].w, 32);
    EXPECT_FLOAT_EQ(row[1].w, 136);
    EXPECT_FLOAT_EQ(row[1].h, 30);
    // Borders wider than the picture are held inside it; no texture size gives the quad unchanged.
    EXPECT_EQ(ks::sliceQuad(whole(0, 0, 50, 50), 16, 16, {40, 40, 40, 40}, 1).size(), 4u);
    EXPECT_EQ(ks::sliceQuad(whole(0, 0, 50, 50), 0, 0, {4, 4, 4, 4}, 1).size(), 1u);
}

} // namespace

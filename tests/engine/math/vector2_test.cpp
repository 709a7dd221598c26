#include "engine/math/vector2.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

TEST(Vector2, Arithmetic) {
    Vector2 a{1, 2}, b{3, -4};
    EXPECT_EQ(a + b, (Vector2{4, -2}));
    EXPECT_EQ(a - b, (Vector2{-2, 6}));
    EXPECT_EQ(-a, (Vector2{-1, -2}));
    EXPECT_EQ(a * 2.0f, (Vector2{2, 4}));
    EXPECT_EQ(2.0f * a, (Vector2{2, 4}));
    EXPECT_EQ(b / 2.0f, (Vector2{1.5f, -2}));
    Vector2 c = a;
    c += b;
    c -= Vector2{1, 1};
    c *= 3.0f;
    EXPECT_EQ(c, (Vector2{9, -9}));
    EXPECT_NE(a, (Vector2{1, 2.0001f}));
}

TEST(Vector2, LengthDirectionAndLerp) {
    Vector2 v{3, 4};
    EXPECT_FLOAT_EQ(v.sqrMagnitude(), 25.0f);
    EXPECT_FLOAT_EQ(v.magnitude(), 5.0f);
    EXPECT_FLOAT_EQ(v.normalized().x, 0.6f);
    EXPECT_FLOAT_EQ(v.normalized().y, 0.8f);
    EXPECT_EQ((Vector2{1e-7f, 0}).normalized(), Vector2::zero());
    EXPECT_FLOAT_EQ(Vector2::dot(Vector2::up(), Vector2::right()), 0.0f);
    EXPECT_FLOAT_EQ(Vector2::dot(v, Vector2::one()), 7.0f);
    EXPECT_FLOAT_EQ(Vector2::distance(Vector2::zero(), v), 5.0f);
    EXPECT_EQ(Vector2::lerp(Vector2::zero(), v, 0.5f), (Vector2{1.5f, 2}));
    EXPECT_EQ(Vector2::lerp(Vector2::zero(), v, 3.0f), v);
    EXPECT_EQ(Vector2::lerp(Vector2::zero(), v, -3.0f), Vector2::zero());
}

} // namespace
} // namespace ks

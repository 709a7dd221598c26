#include "engine/math/vector3.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ks {
namespace {

void expectNear(Vector3 actual, Vector3 expected, float eps = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST(Vector3, ArithmeticAndIndexing) {
    Vector3 a{1, 2, 3}, b{4, -5, 6};
    EXPECT_EQ(a + b, (Vector3{5, -3, 9}));
    EXPECT_EQ(a - b, (Vector3{-3, 7, -3}));
    EXPECT_EQ(-a, (Vector3{-1, -2, -3}));
    EXPECT_EQ(a * 2.0f, 2.0f * a);
    EXPECT_EQ(b / 2.0f, (Vector3{2, -2.5f, 3}));
    Vector3 c = a;
    c += b;
    c -= a;
    c *= 2.0f;
    EXPECT_EQ(c, b * 2.0f);
    EXPECT_NE(a, (Vector3{1, 2, 3.0001f}));

    c[1] = 7.0f;
    EXPECT_EQ(c.y, 7.0f);
    const Vector3 k{7, 8, 9};
    EXPECT_EQ(k[0] + k[1] + k[2], 24.0f);
    EXPECT_THROW(c[3], std::out_of_range);
    EXPECT_THROW(k[-1], std::out_of_range);
}

TEST(Vector3, CrossFollowsTheFrame) {
    // The usual cross product, read in the left-handed frame: up x forward is right, forward x right is up.
    EXPECT_EQ(Vector3::cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::cross(Vector3::forward(), Vector3::right()), Vector3::up());
    EXPECT_EQ(Vector3::cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_FLOAT_EQ(Vector3::dot({1, 2, 3}, {4, 5, 6}), 32.0f);
}

TEST(Vector3, NormalizeLeavesTinyVectorsAtZero) {
    Vector3 v{0, 3, 4};
    EXPECT_FLOAT_EQ(v.magnitude(), 5.0f);
    EXPECT_FLOAT_EQ(v.sqrMagnitude(), 25.0f);
    expectNear(v.normalized(), {0, 0.6f, 0.8f});
    v.normalize();
    expectNear(v, {0, 0.6f, 0.8f});
    EXPECT_EQ((Vector3{1e-6f, 0, 0}).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
}

TEST(Vector3, Angles) {
    EXPECT_NEAR(Vector3::angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-5f);
    EXPECT_NEAR(Vector3::angle(Vector3::forward(), Vector3::back()), 180.0f, 1e-5f);
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-5f);
    // A dot product of normalised floats rounds to exactly 1 here, so acos would read 0; the angle is 0.001.
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {1, 1.7453292e-5f, 0}), 0.001f, 1e-5f);
    EXPECT_FLOAT_EQ(Vector3::angle(Vector3::zero(), Vector3::up()), 0.0f);
    EXPECT_NEAR(Vector3::signedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-5f);
    EXPECT_NEAR(Vector3::signedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-5f);
    EXPECT_NEAR(Vector3::signedAngle(Vector3::forward(), Vector3::right(), Vector3::down()), -90.0f, 1e-5f);
}

TEST(Vector3, LerpAndMoveTowards) {
    Vector3 a{0, 0, 0}, b{10, 0, -10};
    EXPECT_EQ(Vector3::lerp(a, b, 0.5f), (Vector3{5, 0, -5}));
    EXPECT_EQ(Vector3::lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::lerp(a, b, -1.0f), a);
    EXPECT_EQ(Vector3::lerpUnclamped(a, b, 2.0f), (Vector3{20, 0, -20}));

    expectNear(Vector3::moveTowards({0, 0, 0}, {0, 0, 10}, 4.0f), {0, 0, 4});
    EXPECT_EQ(Vector3::moveTowards({0, 0, 0}, {0, 0, 10}, 40.0f), (Vector3{0, 0, 10}));
    EXPECT_EQ(Vector3::moveTowards({0, 0, 9}, {0, 0, 10}, 4.0f), (Vector3{0, 0, 10}));
    EXPECT_EQ(Vector3::moveTowards(b, b, 1.0f), b);
}

TEST(Vector3, ProjectionsScaleAndLimits) {
    Vector3 v{3, 4, 5};
    expectNear(Vector3::project(v, {0, 2, 0}), {0, 4, 0});
    expectNear(Vector3::projectOnPlane(v, {0, 2, 0}), {3, 0, 5});
    EXPECT_EQ(Vector3::project(v, Vector3::zero()), Vector3::zero());
    EXPECT_EQ(Vector3::scale(v, {2, 0, -1}), (Vector3{6, 0, -5}));
    EXPECT_EQ(Vector3::min({1, 5, -2}, {3, 2, -1}), (Vector3{1, 2, -2}));
    EXPECT_EQ(Vector3::max({1, 5, -2}, {3, 2, -1}), (Vector3{3, 5, -1}));
    expectNear(Vector3::clampMagnitude({0, 3, 4}, 2.5f), {0, 1.5f, 2});
    EXPECT_EQ(Vector3::clampMagnitude({0, 3, 4}, 6.0f), (Vector3{0, 3, 4}));
    EXPECT_EQ(Vector3::clampMagnitude({0, 3, 4}, -1.0f), Vector3::zero());
    EXPECT_FLOAT_EQ(Vector3::distance({1, 1, 1}, {1, 4, 5}), 5.0f);
    EXPECT_TRUE(Vector3::approxEqual({1, 2, 3}, {1.00005f, 2, 3}));
    EXPECT_FALSE(Vector3::approxEqual({1, 2, 3}, {1, 2, 3.001f}));
    EXPECT_TRUE(Vector3::approxEqual({1, 2, 3}, {1, 2, 3.001f}, 1e-2f));
}

} // namespace
} // namespace ks

#include "engine/math/matrix4.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

void expectNear(Vector3 actual, Vector3 expected, float eps = 1e-4f) {
    EXPECT_TRUE(Vector3::approxEqual(actual, expected, eps))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

void expectIdentity(const Matrix4& m, float eps = 1e-5f) {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(m(row, col), row == col ? 1.0f : 0.0f, eps) << "row " << row << " col " << col;
}

TEST(Matrix4, LayoutIsColumnMajor) {
    Matrix4 t = Matrix4::trs({1, 2, 3}, Quaternion::identity(), Vector3::one());
    // Translation sits in the last column: m[12..14].
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t.transpose().m[3], 1.0f);
    EXPECT_EQ(t.transpose().transpose(), t);
    EXPECT_EQ(Matrix4::identity() * t, t);
    EXPECT_EQ(t * Matrix4::identity(), t);
}

TEST(Matrix4, TrsScalesThenRotatesThenTranslates) {
    Matrix4 m = Matrix4::trs({10, 0, 0}, Quaternion::euler(0, 90, 0), {2, 3, 4});
    // Forward scaled by 4, turned to the right, then moved.
    expectNear(m.multiplyPoint3x4(Vector3::forward()), {14, 0, 0});
    expectNear(m.multiplyPoint(Vector3::up()), {10, 3, 0});
    expectNear(m.multiplyPoint(Vector3::right()), {10, 0, -2});
    expectNear(m.multiplyVector(Vector3::forward()), {4, 0, 0});

    Matrix4 parent = Matrix4::trs({0, 5, 0}, Quaternion::euler(0, 0, 90), Vector3::one());
    Vector3 p{1, 2, 3};
    expectNear((parent * m).multiplyPoint(p), parent.multiplyPoint(m.multiplyPoint(p)));
}

TEST(Matrix4, InverseTimesItselfIsIdentity) {
    Matrix4 trs = Matrix4::trs({3, -2, 7}, Quaternion::euler(25, -60, 140), {0.5f, 2, 3});
    expectIdentity(trs * trs.inverse());
    expectIdentity(trs.inverse() * trs);
    Matrix4 proj = Matrix4::perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    expectIdentity(proj.inverse() * proj, 1e-4f);
    // Not affine, not orthogonal: every cofactor counts.
    Matrix4 general{{2, 1, 0, 3, -1, 4, 2, 0, 0.5f, 0, 3, 1, 1, 2, -1, 5}};
    expectIdentity(general * general.inverse());
    EXPECT_NEAR(Matrix4::identity().determinant(), 1.0f, 1e-6f);
    EXPECT_NEAR(trs.determinant(), 3.0f, 1e-4f);

    Matrix4 singular = Matrix4::trs({1, 1, 1}, Quaternion::identity(), {1, 0, 1});
    EXPECT_EQ(singular.determinant(), 0.0f);
    EXPECT_EQ(singular.inverse(), Matrix4{});
}

TEST(Matrix4, PerspectiveMapsNearAndFarToTheClipRange) {
    const float zNear = 0.5f, zFar = 200;
    Matrix4 p = Matrix4::perspective(90, 2.0f, zNear, zFar);
    EXPECT_NEAR(p.multiplyPoint({0, 0, zNear}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.multiplyPoint({0, 0, zFar}).z, 1.0f, 1e-5f);
    float mid = p.multiplyPoint({0, 0, 10}).z;
    EXPECT_GT(mid, -1.0f);
    EXPECT_LT(mid, 1.0f);
    // A 90 degree fov reaches the top edge at y == z; aspect 2 puts the right edge at x == 2z, and right
    // stays right on screen.
    expectNear(p.multiplyPoint({0, 10, 10}), {0, 1, mid});
    expectNear(p.multiplyPoint({20, 0, 10}), {1, 0, mid});
    EXPECT_EQ(Matrix4::perspective(60, 0, 1, 10), Matrix4::identity());
    EXPECT_EQ(Matrix4::perspective(60, 1, 5, 5), Matrix4::identity());
}

TEST(Matrix4, OrthographicMapsTheBoxToTheClipCube) {
    Matrix4 o = Matrix4::orthographic(-4, 4, -2, 2, 1, 11);
    expectNear(o.multiplyPoint({-4, -2, 1}), {-1, -1, -1});
    expectNear(o.multiplyPoint({4, 2, 11}), {1, 1, 1});
    expectNear(o.multiplyPoint({0, 0, 6}), {0, 0, 0});
    EXPECT_EQ(Matrix4::orthographic(1, 1, -2, 2, 1, 11), Matrix4::identity());
}

TEST(Matrix4, LookAtIsTheInverseOfTheCameraTransform) {
    Vector3 eye{3, 4, -5}, target{-1, 0, 2};
    Matrix4 view = Matrix4::lookAt(eye, target);
    Quaternion rot = Quaternion::lookRotation(target - eye);
    Matrix4 camera = Matrix4::trs(eye, rot, Vector3::one());
    expectIdentity(view * camera);
    expectNear(view.multiplyPoint(eye), Vector3::zero());
    // The target lies straight ahead on +z, which the projection then puts inside the clip range.
    float dist = Vector3::distance(eye, target);
    expectNear(view.multiplyPoint(target), {0, 0, dist});
    Vector3 ndc = (Matrix4::perspective(60, 1, 0.1f, 100) * view).multiplyPoint(target);
    EXPECT_NEAR(ndc.x, 0.0f, 1e-5f);
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
    // A point to the camera's right lands at positive x.
    Vector3 toTheRight = target + rot * Vector3::right();
    EXPECT_GT(view.multiplyPoint(toTheRight).x, 0.5f);
}

} // namespace
} // namespace ks

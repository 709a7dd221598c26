#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ks {
namespace {

void expectNear(Vector3 actual, Vector3 expected, float eps = 1e-5f) {
    EXPECT_TRUE(Vector3::approxEqual(actual, expected, eps))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

void expectSameRotation(Quaternion actual, Quaternion expected, float eps = 1e-5f) {
    EXPECT_TRUE(Quaternion::approxEqual(actual, expected, eps))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ") vs ("
        << expected.x << ", " << expected.y << ", " << expected.z << ", " << expected.w << ")";
}

TEST(Quaternion, EulerTurnsTheAxesOfTheFrame) {
    expectNear(Quaternion::euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    expectNear(Quaternion::euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    expectNear(Quaternion::euler(0, 0, 90) * Vector3::right(), Vector3::up());
    expectSameRotation(Quaternion::lookRotation(Vector3::right()), Quaternion::euler(0, 90, 0));
    expectNear(Quaternion::identity() * Vector3{1, 2, 3}, {1, 2, 3});
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    Vector3 axes[] = {Vector3::right(), Vector3::up(), Vector3::forward(), {0.3f, -0.5f, 0.8f}};
    Quaternion q = Quaternion::euler(30, 50, 70);
    Quaternion composed = Quaternion::angleAxis(50, Vector3::up()) *
                          Quaternion::angleAxis(30, Vector3::right()) *
                          Quaternion::angleAxis(70, Vector3::forward());
    expectSameRotation(q, composed);
    for (Vector3 v : axes) {
        // Rolling first, then pitching, then yawing, one rotation at a time.
        Vector3 stepwise =
            Quaternion::euler(0, 50, 0) * (Quaternion::euler(30, 0, 0) * (Quaternion::euler(0, 0, 70) * v));
        expectNear(q * v, stepwise);
    }
    expectSameRotation(Quaternion::euler(Vector3{30, 50, 70}), q);
}

TEST(Quaternion, CompositionMatchesRotatingInTurn) {
    Quaternion a = Quaternion::euler(10, 20, 30), b = Quaternion::euler(-40, 75, 5);
    Vector3 v{1, -2, 0.5f};
    expectNear((a * b) * v, a * (b * v));
    // The order matters: b applied after a is a different rotation.
    EXPECT_FALSE(Quaternion::approxEqual(a * b, b * a, 1e-3f));
    Quaternion c = a;
    c *= b;
    EXPECT_EQ(c, a * b);
    expectSameRotation(a * a.inverse(), Quaternion::identity());
    expectNear(a.inverse() * (a * v), v);
    // The inverse of an unnormalised quaternion still undoes its rotation.
    Quaternion big{a.x * 3, a.y * 3, a.z * 3, a.w * 3};
    expectSameRotation(big * big.inverse(), Quaternion::identity());
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 in;
        Vector3 readBack;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{370, 0, 0}, {10, 0, 0}},
        {{30, 400, -45}, {30, 40, 315}},
        {{-45, -90, -135}, {315, 270, 225}},
        {{0, 720, 0}, {0, 0, 0}},
        {{80, 190, 260}, {80, 190, 260}},
        {{-89, 1, 359}, {271, 1, 359}},
        {{0, 180, 0}, {0, 180, 0}},
        {{0, 0, 180}, {0, 0, 180}},
        {{60, -720.5f, 0}, {60, 359.5f, 0}},
        // Pitch beyond 90 reads back as the equivalent turn with pitch inside [-90, 90].
        {{120, 0, 0}, {60, 180, 180}},
        {{180, 0, 0}, {0, 180, 180}},
        {{-100, 30, 40}, {280, 210, 220}},
        // Locked at +-90 degrees of pitch, yaw and roll share one axis: roll reads 0.
        {{90, 0, 0}, {90, 0, 0}},
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 10}, {90, 20, 0}},
        {{-90, 30, 10}, {270, 40, 0}},
        {{270, 5, 0}, {270, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        Quaternion q = Quaternion::euler(c.in);
        Vector3 e = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // Compare on the circle so 359.9999 and 0 count as equal.
            EXPECT_NEAR(std::fabs(mathf::deltaAngle(e[i], c.readBack[i])), 0.0f, 2e-3f)
                << "axis " << i << " read " << e[i];
        }
        expectSameRotation(Quaternion::euler(e), q, 2e-5f);
    }
}

TEST(Quaternion, EulerAnglesRoundTripNearTheLock) {
    // Near a pitch of 90 degrees a naive read-back loses yaw and roll to rounding.
    for (float pitch : {89.0f, 89.9f, 89.99f, 89.999f, 90.0f, -89.99f, -89.999f}) {
        for (Vector3 yawRoll : {Vector3{0, 37, 11}, Vector3{0, -120, 75}}) {
            Quaternion q = Quaternion::euler(pitch, yawRoll.y, yawRoll.z);
            SCOPED_TRACE(testing::Message() << pitch << " " << yawRoll.y << " " << yawRoll.z);
            expectSameRotation(Quaternion::euler(q.eulerAngles()), q, 3e-5f);
        }
    }
}

TEST(Quaternion, EulerAngleYIsTheYOfEulerAngles) {
    // The yaw alone takes a shortcut past the lock test: it must give the same bits on both sides of
    // the lock and of the shortcut's own bound, for any length of quaternion.
    std::vector<Quaternion> qs = {Quaternion::identity(), {0, 0, 0, 0},          {-0.0f, 0, -0.0f, 1},
                                  {0, 1, 0, 0},           {1, 0, 0, 0},          {0.5f, 0.5f, 0.5f, 0.5f},
                                  {0, 0, 0, -1},          {1e-30f, 0, 0, 1e-30f}};
    for (float pitch : {90.0f, -90.0f, 270.0f}) {
        for (float off : {0.0f, 1e-5f, 1e-4f, 5e-4f, 1e-3f, 2e-3f, 1e-2f, 2e-2f, 0.1f, 1.0f}) {
            qs.push_back(Quaternion::euler(pitch - off, 37, 11));
            qs.push_back(Quaternion::euler(pitch + off, -120, 75));
        }
    }
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f * 4 - 2;
    };
    for (int i = 0; i < 2000; ++i)
        qs.push_back({next(), next(), next(), next()});
    for (const Quaternion& q : qs) {
        SCOPED_TRACE(testing::Message() << q.x << " " << q.y << " " << q.z << " " << q.w);
        const float all = q.eulerAngles().y, one = q.eulerAngleY();
        std::uint32_t a, b;
        std::memcpy(&a, &all, sizeof a);
        std::memcpy(&b, &one, sizeof b);
        EXPECT_EQ(a, b) << all << " vs " << one;
    }
}

TEST(Quaternion, AngleAxisAndBack) {
    Quaternion q = Quaternion::angleAxis(90, Vector3::up());
    expectSameRotation(q, Quaternion::euler(0, 90, 0));
    expectNear(Quaternion::angleAxis(90, {0, 5, 0}) * Vector3::forward(), Vector3::right());
    EXPECT_EQ(Quaternion::angleAxis(45, Vector3::zero()), Quaternion::identity());

    float deg = 0;
    Vector3 axis;
    Quaternion::angleAxis(123, Vector3{1, 1, 0}).toAngleAxis(deg, axis);
    EXPECT_NEAR(deg, 123.0f, 1e-4f);
    expectNear(axis, Vector3{1, 1, 0}.normalized());
    Quaternion::identity().toAngleAxis(deg, axis);
    EXPECT_EQ(deg, 0.0f);
    EXPECT_FLOAT_EQ(axis.magnitude(), 1.0f);
}

TEST(Quaternion, LookRotationWithAndWithoutAnUpHint) {
    Vector3 dir = Vector3{1, 1, 1}.normalized();
    Quaternion q = Quaternion::lookRotation(dir);
    expectNear(q * Vector3::forward(), dir);
    // Default up: the rotated right axis stays level, and up stays on the upper side.
    EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-6f);
    EXPECT_GT((q * Vector3::up()).y, 0.0f);
    expectSameRotation(Quaternion::lookRotation(Vector3::back()), Quaternion::euler(0, 180, 0));

    // An up hint rolls the view: looking forward with up along +x is a roll of -90 degrees.
    Quaternion rolled = Quaternion::lookRotation(Vector3::forward(), Vector3::right());
    expectNear(rolled * Vector3::up(), Vector3::right());
    expectSameRotation(rolled, Quaternion::euler(0, 0, -90));
    // A hint that is not perpendicular to forward only picks the side of up.
    Quaternion tilted = Quaternion::lookRotation({0, 0, 2}, {1, 1, 1});
    expectNear(tilted * Vector3::forward(), Vector3::forward());
    expectNear(tilted * Vector3::up(), Vector3{1, 1, 0}.normalized());

    // Looking straight along the up hint still gives a rotation that faces the right way.
    Quaternion straightUp = Quaternion::lookRotation(Vector3::up());
    expectNear(straightUp * Vector3::forward(), Vector3::up());
    expectSameRotation(straightUp, Quaternion::euler(-90, 0, 0));
    Quaternion straightDown = Quaternion::lookRotation({0, -3, 0});
    expectNear(straightDown * Vector3::forward(), Vector3::down());
    expectSameRotation(straightDown, Quaternion::euler(90, 0, 0));
    Quaternion alongHint = Quaternion::lookRotation(Vector3::right(), Vector3::right());
    expectNear(alongHint * Vector3::forward(), Vector3::right());
    EXPECT_NEAR(Quaternion::dot(alongHint, alongHint), 1.0f, 1e-6f);

    EXPECT_EQ(Quaternion::lookRotation(Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, FromToRotation) {
    struct Case {
        Vector3 from, to;
    };
    for (Case c : {Case{Vector3::forward(), Vector3::right()}, Case{{1, 2, 3}, {-3, 0.5f, 2}},
                   Case{Vector3::up(), Vector3::up()}, Case{Vector3::forward(), Vector3::back()},
                   Case{Vector3::up(), {0, -2, 0}}, Case{{1, 1, 0}, {-1, -1, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z);
        Quaternion q = Quaternion::fromToRotation(c.from, c.to);
        expectNear(q * c.from.normalized(), c.to.normalized());
    }
    expectSameRotation(Quaternion::fromToRotation(Vector3::forward(), Vector3::right()),
                       Quaternion::euler(0, 90, 0));
    // A half turn from forward to back is a yaw: up stays up.
    expectNear(Quaternion::fromToRotation(Vector3::forward(), Vector3::back()) * Vector3::up(),
               Vector3::up());
    EXPECT_EQ(Quaternion::fromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(Quaternion, SlerpTakesTheShortPathAndClamps) {
    Quaternion a = Quaternion::identity(), b = Quaternion::euler(0, 90, 0);
    expectSameRotation(Quaternion::slerp(a, b, 0.5f), Quaternion::euler(0, 45, 0));
    expectSameRotation(Quaternion::slerp(a, b, 2.0f), b);
    expectSameRotation(Quaternion::slerp(a, b, -1.0f), a);
    expectSameRotation(Quaternion::slerpUnclamped(a, b, 2.0f), Quaternion::euler(0, 180, 0));
    // The same rotation with the opposite sign must not send slerp the long way round.
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    expectSameRotation(Quaternion::slerp(a, negB, 0.5f), Quaternion::euler(0, 45, 0));
    // 350 degrees of yaw is 10 degrees the other way.
    expectSameRotation(Quaternion::slerp(a, Quaternion::euler(0, 350, 0), 0.5f), Quaternion::euler(0, -5, 0));
    Quaternion lerped = Quaternion::lerp(a, negB, 0.5f);
    EXPECT_NEAR(Quaternion::dot(lerped, lerped), 1.0f, 1e-6f);
    expectSameRotation(lerped, Quaternion::euler(0, 45, 0));
    expectSameRotation(Quaternion::slerp(b, b, 0.3f), b);
}

TEST(Quaternion, RotateTowardsCapsTheStep) {
    Quaternion from = Quaternion::identity(), to = Quaternion::euler(0, 90, 0);
    Quaternion step = Quaternion::rotateTowards(from, to, 30);
    EXPECT_NEAR(Quaternion::angle(from, step), 30.0f, 1e-3f);
    expectSameRotation(step, Quaternion::euler(0, 30, 0));
    EXPECT_EQ(Quaternion::rotateTowards(from, to, 200), to);
    EXPECT_EQ(Quaternion::rotateTowards(to, to, 5), to);
}

TEST(Quaternion, AngleBetweenRotations) {
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 90, 0)), 90.0f, 1e-4f);
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 270, 0)), 90.0f, 1e-4f);
    EXPECT_NEAR(Quaternion::angle(Quaternion::euler(0, 0, 10), Quaternion::euler(0, 0, 190)), 180.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0.01f, 0, 0)), 0.01f, 1e-5f);
    Quaternion q = Quaternion::euler(20, 30, 40);
    EXPECT_NEAR(Quaternion::angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-4f);
}

TEST(Quaternion, NormalizedAndApproxEqual) {
    Quaternion q{0, 2, 0, 2};
    Quaternion n = q.normalized();
    EXPECT_NEAR(Quaternion::dot(n, n), 1.0f, 1e-6f);
    expectSameRotation(n, Quaternion::euler(0, 90, 0));
    EXPECT_EQ((Quaternion{0, 0, 0, 0}).normalized(), Quaternion::identity());
    EXPECT_TRUE(Quaternion::approxEqual(n, {-n.x, -n.y, -n.z, -n.w}, 1e-6f));
    EXPECT_FALSE(Quaternion::approxEqual(n, Quaternion::identity(), 1e-3f));
    EXPECT_NE(n, (Quaternion{-n.x, -n.y, -n.z, -n.w}));
}

} // namespace
} // namespace ks

/*
 * Pins down the rotation conventions of Quat and the edge cases of its builders, interpolation and
 * angle functions, along with a few Vec3 helpers. Angles are in degrees, and Euler angles apply
 * roll, then pitch, then yaw. Most checks compare rotations or rotated directions rather than
 * components, because q and -q turn vectors alike. Input without a usable direction or angle is
 * expected to give a finite fallback, often identity.
 */
#include "engine/math/quat.hpp"
#include "engine/math/scalar.hpp"
#include "math_test_util.hpp"

#include <cmath>
#include <limits>

namespace vt {
namespace {

using vt::testing::Finite;
using vt::testing::Near;
using vt::testing::SameRotation;

// Sine and cosine of 30 degrees, the components of a forward vector pitched by that angle.
const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2;

// Rotating in by the euler angles (pitch, yaw, roll) must give out.
struct EulerCase {
    Vec3 euler, in, out;
};

TEST(QuatEuler, FollowsTheFrameConvention) {
    // For {30, 90, 0}, pitch first takes forward to {0, -s30, c30}, then yaw turns its +z part to
    // +x, giving {c30, -s30, 0}. For {0, 90, 90}, roll takes up to -x and yaw takes that to +z.
    const EulerCase cases[] = {
        {{30, 0, 0}, Vec3::Forward(), {0, -s30, c30}}, // positive pitch looks down
        {{-30, 0, 0}, Vec3::Forward(), {0, s30, c30}},
        {{0, 90, 0}, Vec3::Forward(), {1, 0, 0}}, // yaw 90 faces +x
        {{0, -90, 0}, Vec3::Forward(), {-1, 0, 0}},
        {{0, 0, 90}, Vec3::Right(), {0, 1, 0}}, // roll turns about forward
        {{0, 0, 90}, Vec3::Forward(), {0, 0, 1}},
        // Order: pitch before yaw, so looking down stays down after turning.
        {{30, 90, 0}, Vec3::Forward(), {c30, -s30, 0}},
        // Order: roll before yaw; yaw-first would leave up at -x.
        {{0, 90, 90}, Vec3::Up(), {0, 0, 1}},
        // Roll before pitch: roll 90 puts up on -x, which pitch leaves alone.
        {{45, 0, 90}, Vec3::Up(), {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Quat::Euler(c.euler) * c.in, c.out))
            << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    }
}

TEST(QuatEuler, EulerAnglesRoundTrip) {
    // Pitch stays strictly between -90 and 90 here, where one triple describes each rotation up to
    // full turns, so the angles themselves can be compared.
    const Vec3 angles[] = {{0, 0, 0},      {10, 20, 30},   {-10, -20, -30}, {45, 180, 0},
                           {89, 0, 0},     {-89, 270, 15}, {30, 359.5f, 0}, {0, 0, 180},
                           {60, 120, 240}, {5, 725, -400}, {-45, 90, 90},   {0.01f, 0.01f, 0}};
    for (Vec3 a : angles) {
        Quat q = Quat::Euler(a);
        Vec3 e = q.EulerAngles();
        for (float c : {e.x, e.y, e.z}) {
            EXPECT_GE(c, 0.0f);
            EXPECT_LT(c, 360.0f);
        }
        // Results lie in 0 to 360 while inputs may not: -10 comes back as 350 and 725 as 5.
        // DeltaAngle takes the difference round the circle, so both count as equal.
        EXPECT_NEAR(DeltaAngle(a.x, e.x), 0.0f, 1e-2f) << a.x << " " << a.y << " " << a.z;
        EXPECT_NEAR(DeltaAngle(a.y, e.y), 0.0f, 1e-2f) << a.x << " " << a.y << " " << a.z;
        EXPECT_NEAR(DeltaAngle(a.z, e.z), 0.0f, 1e-2f) << a.x << " " << a.y << " " << a.z;
    }
}

TEST(QuatEuler, AnglesOutsidePrincipalRangeGiveAnEquivalentRotation) {
    // Pitch past 90 and the gimbal poles have other Euler triples; only the rotation must survive.
    const Vec3 angles[] = {{120, 30, 10}, {90, 40, 0}, {-90, 10, 20}, {270, 0, 0}, {180, 0, 0}, {90, 0, 30}};
    for (Vec3 a : angles) {
        Quat q = Quat::Euler(a);
        Vec3 e = q.EulerAngles();
        EXPECT_TRUE(SameRotation(Quat::Euler(e), q, 1e-5f)) << a.x << " " << a.y << " " << a.z;
        EXPECT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360);
    }
}

TEST(QuatAngleAxis, DegenerateAxisGivesIdentity) {
    // Compared exactly, since a zero axis has to yield identity itself and not a rounded
    // neighbour.
    EXPECT_EQ(Quat::AngleAxis(45, {}), Quat::Identity());
    EXPECT_EQ(Quat::AngleAxis(std::numeric_limits<float>::quiet_NaN(), Vec3::Up()), Quat::Identity());
    EXPECT_EQ(Quat(0, 0, 0, 0).Normalized(), Quat::Identity());
}

TEST(QuatLookRotation, FacesForwardWithUpKeptUpright) {
    EXPECT_TRUE(SameRotation(Quat::LookRotation({1, 0, 0}), Quat::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quat::LookRotation({0, -1, 1}), Quat::Euler(45, 0, 0)));
    // Looking along +z with up on +x is a roll of -90, because a roll of +90 puts up on -x.
    EXPECT_TRUE(SameRotation(Quat::LookRotation({0, 0, 1}, {1, 0, 0}), Quat::Euler(0, 0, -90)));

    const Vec3 dirs[] = {{3, 1, -2}, {-1, -4, 0.5f}, {0, 0, -1}, {0.2f, 5, 0.1f}};
    for (Vec3 d : dirs) {
        Quat q = Quat::LookRotation(d);
        EXPECT_TRUE(Near(q * Vec3::Forward(), d.Normalized()));
        Vec3 up = q * Vec3::Up();
        // A tilted view cannot keep up on the world axis. It can only stay at right angles to the
        // direction and in the upper half.
        EXPECT_GT(up.y, 0.0f);
        EXPECT_NEAR(Vec3::Dot(up, d.Normalized()), 0.0f, 1e-5f);
        // Right stays horizontal when up is world up.
        EXPECT_NEAR((q * Vec3::Right()).y, 0.0f, 1e-5f);
    }
}

TEST(QuatLookRotation, DegenerateInputsGiveSaneRotations) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Quat::LookRotation({}), Quat::Identity());
    EXPECT_EQ(Quat::LookRotation({nan, 0, 1}), Quat::Identity());

    // Straight down/up with world up: same as pitching the identity.
    EXPECT_TRUE(SameRotation(Quat::LookRotation({0, -2, 0}), Quat::Euler(90, 0, 0)));
    // Direction and up are parallel, so up cannot settle the roll. The expected pitch fixes which
    // of the possible rolls is chosen.
    EXPECT_TRUE(SameRotation(Quat::LookRotation({0, 3, 0}), Quat::Euler(-90, 0, 0)));

    // A zero, parallel or NaN up leaves the roll open, but the valid direction must still be
    // followed.
    const Vec3 ups[] = {{}, {0, 0, 5}, {nan, 1, 0}};
    for (Vec3 up : ups) {
        Quat q = Quat::LookRotation({0, 0, 5}, up);
        EXPECT_TRUE(Finite(q));
        EXPECT_TRUE(Near(q * Vec3::Forward(), Vec3::Forward()));
    }
}

TEST(QuatFromToRotation, TurnsOneDirectionOntoAnother) {
    // The second and third pairs are opposite, so their cross product is zero and gives no axis to
    // turn about. The last pair differs only in length, which must not matter.
    const Vec3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}},
                             {{0, 0, 1}, {0, 0, -1}},
                             {{0, 1, 0}, {0, -1, 0}},
                             {{1, 2, 3}, {-3, 0.5f, 2}},
                             {{2, 0, 0}, {5, 0, 0}}};
    for (const auto& p : pairs) {
        Quat q = Quat::FromToRotation(p[0], p[1]);
        EXPECT_TRUE(Finite(q));
        EXPECT_TRUE(Near(q * p[0].Normalized(), p[1].Normalized()));
    }
    // Flipping forward is a pure yaw, keeping up up.
    EXPECT_TRUE(Near(Quat::FromToRotation({0, 0, 1}, {0, 0, -1}) * Vec3::Up(), Vec3::Up()));
    // A zero vector has no direction to turn from.
    EXPECT_EQ(Quat::FromToRotation({}, {1, 0, 0}), Quat::Identity());
}

TEST(QuatInterpolation, SlerpMovesAtConstantAngularSpeedTheShortWay) {
    Quat a = Quat::Euler(0, 0, 0), b = Quat::Euler(0, 120, 0);
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0.5f), Quat::Euler(0, 60, 0)));
    // Constant speed means the angle from the start is 120 * t, so a quarter of the way is 30
    // degrees.
    for (float t : {0.0f, 0.1f, 0.25f, 0.8f, 1.0f})
        EXPECT_NEAR(Quat::Angle(a, Quat::Slerp(a, b, t)), 120 * t, 1e-2f);

    // b and -b are the same rotation; both must take the 60 degree path.
    Quat negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, negB, 0.5f), Quat::Euler(0, 60, 0)));
    // 270 yaw is -90: the midpoint is -45, not 135.
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, Quat::Euler(0, 270, 0), 0.5f), Quat::Euler(0, -45, 0)));
    // By symmetry Nlerp meets Slerp exactly at the midpoint. Elsewhere its angular speed varies,
    // so only 0.5 is compared.
    EXPECT_TRUE(SameRotation(Quat::Nlerp(a, Quat::Euler(0, 270, 0), 0.5f), Quat::Euler(0, -45, 0)));

    // Nearly identical inputs must not divide by a vanishing sine.
    Quat c = Quat::Euler(0, 1e-4f, 0);
    EXPECT_TRUE(Finite(Quat::Slerp(a, c, 0.5f)));
    // t outside [0, 1] is clamped.
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 2.0f), b));
}

TEST(QuatAngle, IsTheRotationBetween) {
    EXPECT_NEAR(Quat::Angle(Quat::Euler(10, 0, 0), Quat::Euler(40, 0, 0)), 30.0f, 1e-2f);
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::Euler(0, 270, 0)), 90.0f, 1e-2f);
    // Rounding can push the dot of equal quaternions slightly past 1, where an arccosine gives
    // NaN, so exact zero is worth checking.
    EXPECT_EQ(Quat::Angle(Quat::Euler(20, 30, 40), Quat::Euler(20, 30, 40)), 0.0f);
    // The step is limited to 30 of the 90 degrees, so the result lies 30 from the start.
    EXPECT_NEAR(
        Quat::Angle(Quat::RotateTowards(Quat::Identity(), Quat::Euler(0, 90, 0), 30), Quat::Identity()),
        30.0f, 1e-2f);
}

TEST(Vec3Angle, IsUnsignedDegreesAndZeroForZeroVectors) {
    struct Case {
        Vec3 a, b;
        float deg;
    };
    // Inputs need not have unit length. For {0, 0, 1} and {0, -1, -1} the dot is -1 and the
    // lengths are 1 and sqrt(2), so the cosine is -0.707 and the angle 135.
    const Case cases[] = {{{1, 0, 0}, {0, 1, 0}, 90},
                          {{1, 0, 0}, {3, 0, 0}, 0},
                          {{1, 0, 0}, {-1, 0, 0}, 180},
                          {{1, 1, 0}, {1, 0, 0}, 45},
                          {{0, 0, 1}, {0, -1, -1}, 135},
                          {{}, {1, 0, 0}, 0},
                          {{}, {}, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(Vec3::Angle(c.a, c.b), c.deg, 1e-2f);
        // Swapping the arguments must not change the result, as the angle carries no sign.
        EXPECT_NEAR(Vec3::Angle(c.b, c.a), c.deg, 1e-2f);
    }
}

TEST(Vec3Helpers, ClampMagnitudeAndMoveTowards) {
    // The length is 5, so a limit of 2.5 halves each component. Shorter vectors pass unchanged,
    // and a negative limit gives zero.
    EXPECT_TRUE(Near(Vec3::ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0}));
    EXPECT_EQ(Vec3::ClampMagnitude({1, 0, 0}, 2), (Vec3{1, 0, 0}));
    EXPECT_EQ(Vec3::ClampMagnitude({1, 0, 0}, -1), Vec3{});
    EXPECT_TRUE(Near(Vec3::MoveTowards({}, {10, 0, 0}, 3), {3, 0, 0}));
    // A step of 3 exceeds the distance of 1, so the result is the target itself and does not
    // overshoot.
    EXPECT_EQ(Vec3::MoveTowards({}, {1, 0, 0}, 3), (Vec3{1, 0, 0}));
}

} // namespace
} // namespace vt

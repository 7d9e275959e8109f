/*
 * Pins down edge behaviour of the scalar math helpers: wrap-around of angles, range limits, and
 * results for degenerate input. Each test calls pure functions on literals and shares no state, so
 * order does not matter.
 */
#include "engine/math/scalar.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vt {
namespace {

TEST(Scalar, AngleHelpersWrapTheShortWay) {
    // An exact half turn counts as +180, also when the target is 540.
    const float delta[][3] = {{0, 90, 90},   {350, 10, 20},  {10, 350, -20}, {0, 180, 180},
                              {0, 540, 180}, {-720, 45, 45}, {90, -270, 0}};
    for (const auto& d : delta)
        EXPECT_NEAR(DeltaAngle(d[0], d[1]), d[2], 1e-4f) << d[0] << " " << d[1];
    // Angle results are not wrapped back: 350 + 20 * 0.5 gives 360, not 0.
    EXPECT_NEAR(LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(LerpAngle(10, 350, 0.25f), 5.0f, 1e-4f);
    EXPECT_NEAR(MoveTowardsAngle(350, 20, 15), 365.0f, 1e-4f);
}

TEST(Scalar, RepeatStaysInRange) {
    const float cases[][3] = {
        {370, 360, 10}, {-10, 360, 350}, {720, 360, 0}, {2.5f, 1, 0.5f}, {-0.25f, 1, 0.75f}};
    for (const auto& c : cases)
        EXPECT_NEAR(Repeat(c[0], c[1]), c[2], 1e-4f) << c[0];
    // In float, -1e-9 + 360 rounds to 360 itself, which would break the half-open range.
    float r = Repeat(-1e-9f, 360);
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 360.0f);
    EXPECT_EQ(Repeat(5, 0), 0.0f);
    EXPECT_NEAR(PingPong(2.5f, 2), 1.5f, 1e-5f);
}

TEST(Scalar, InterpolationAndClamping) {
    EXPECT_EQ(Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_EQ(LerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_EQ(InverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(InverseLerp(2, 4, 9), 1.0f);
    EXPECT_EQ(InverseLerp(3, 3, 3), 0.0f);
    // NaN has to come out as the lower bound.
    EXPECT_EQ(Clamp(std::nanf(""), 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(MoveTowards(0, 2, 3), 2.0f);
    EXPECT_EQ(MoveTowards(0, -10, 3), -3.0f);
    EXPECT_EQ(Sign(0), 1.0f);
    EXPECT_EQ(Sign(-2), -1.0f);
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    // A purely relative tolerance would fail beside zero.
    EXPECT_TRUE(Approximately(0.0f, 1e-7f));
    // For 0.2: 3 * 0.04 - 2 * 0.008 = 0.104.
    const float smooth[][2] = {{-1, 0}, {0, 0}, {0.5f, 0.5f}, {0.2f, 0.104f}, {1, 1}, {3, 1}};
    for (const auto& s : smooth)
        EXPECT_NEAR(SmoothStep01(s[0]), s[1], 1e-6f) << s[0];
}

} // namespace
} // namespace vt

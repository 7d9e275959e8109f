/*
 * Checks PerlinNoise for range, spread, repeatability and smoothness, and the conversions between
 * HSV and RGB. The noise is sampled on grids and compared with close neighbours, while the colours
 * are compared with a table and then sent through both conversions.
 */
#include "engine/math/scalar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vt {
namespace {

TEST(PerlinNoise, StaysInUnitRangeAndVaries) {
    // Starting at the opposite ends lets the first sample replace both. The final checks on them
    // catch noise that stays in range only because it barely moves.
    float lo = 1, hi = 0;
    for (float x = -40; x < 40; x += 0.37f)
        for (float y = -40; y < 40; y += 0.41f) {
            float n = PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            lo = std::fmin(lo, n);
            hi = std::fmax(hi, n);
        }
    EXPECT_LT(lo, 0.25f);
    EXPECT_GT(hi, 0.75f);
}

TEST(PerlinNoise, IsContinuousAndDeterministic) {
    const float h = 1e-3f;
    float maxStep = 0;
    for (float x = -5; x < 5; x += 0.113f)
        for (float y = -5; y < 5; y += 0.127f) {
            float n = PerlinNoise(x, y);
            // A step of 1e-3 may change the noise by less than 5e-3, which bounds the slope at
            // about 5 and would expose a jump.
            maxStep = std::fmax(maxStep, std::fabs(PerlinNoise(x + h, y) - n));
            maxStep = std::fmax(maxStep, std::fabs(PerlinNoise(x, y + h) - n));
            ASSERT_EQ(n, PerlinNoise(x, y));
        }
    EXPECT_LT(maxStep, 5e-3f);
    // Lattice points are zero crossings of the gradient noise; cell edges join without a seam.
    EXPECT_FLOAT_EQ(PerlinNoise(3, -7), 0.5f);
    EXPECT_NEAR(PerlinNoise(2 - 1e-4f, 0.5f), PerlinNoise(2 + 1e-4f, 0.5f), 1e-3f);
}

TEST(PerlinNoise, SlopeIsContinuousAcrossCellEdges) {
    // Drift built from it must not kink once per noise cell.
    const float h = 1e-3f;
    for (float off : {0.3f, 1.7f, -2.4f})
        for (float edge : {-3.0f, 1.0f, 2.0f, 5.0f}) {
            float n = PerlinNoise(edge, off);
            // Compares the rise just before the edge with the rise just after it. Dividing by h,
            // the two slopes may differ by 0.05. The other coordinate stays inside a cell, and the
            // second check swaps the axes.
            EXPECT_NEAR(n - PerlinNoise(edge - h, off), PerlinNoise(edge + h, off) - n, 0.05f * h) << edge;
            n = PerlinNoise(off, edge);
            EXPECT_NEAR(n - PerlinNoise(off, edge - h), PerlinNoise(off, edge + h) - n, 0.05f * h) << edge;
        }
}

TEST(PerlinNoise, NonFiniteAndHugeInputsAreSafe) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Non-finite input gives the midpoint, the same value as at a lattice point.
    EXPECT_EQ(PerlinNoise(nan, 1), 0.5f);
    EXPECT_EQ(PerlinNoise(1, std::numeric_limits<float>::infinity()), 0.5f);
    // The larger two do not fit a 32-bit integer, so they would break a plain conversion to a cell
    // index.
    for (float big : {1e9f, -3e12f, 3e38f}) {
        float n = PerlinNoise(big, big * 0.5f);
        EXPECT_GE(n, 0.0f);
        EXPECT_LE(n, 1.0f);
    }
}

TEST(HSVToRGB, ConvertsTheHexcone) {
    struct Case {
        // Hue is a fraction of a full turn, not degrees, so 1/3 is green.
        float h, s, v;
        Color rgb;
    };
    const Case cases[] = {
        {0, 1, 1, {1, 0, 0}},
        {1.0f / 3, 1, 1, {0, 1, 0}},
        {2.0f / 3, 1, 1, {0, 0, 1}},
        {1, 1, 1, {1, 0, 0}},
        {1.0f / 6, 1, 1, {1, 1, 0}},
        {0.5f, 1, 1, {0, 1, 1}},
        {5.0f / 6, 1, 1, {1, 0, 1}},
        {0.25f, 0, 0.6f, {0.6f, 0.6f, 0.6f}},
        {0, 0.5f, 0.8f, {0.8f, 0.4f, 0.4f}},
        {-1.0f / 3, 1, 1, {0, 0, 1}},
        {2.0f + 1.0f / 3, 1, 1, {0, 1, 0}}, // hue wraps
        {1.0f / 3, 1, 2, {0, 2, 0}},
        {0, 2, 1, {1, -1, -1}}, // s and v unclamped
        {-1e-9f, 1, 1, {1, 0, 0}},
    };
    // The lowest channel is v * (1 - s): 0.8 * 0.5 = 0.4, and 1 * (1 - 2) = -1 when unclamped. The
    // tiny negative hue wraps to a value that rounds to 1 as a float, which must still come out
    // red.
    for (const auto& c : cases) {
        Color r = HSVToRGB(c.h, c.s, c.v);
        EXPECT_NEAR(r.r, c.rgb.r, 1e-5f) << c.h << " " << c.s << " " << c.v;
        EXPECT_NEAR(r.g, c.rgb.g, 1e-5f) << c.h << " " << c.s << " " << c.v;
        EXPECT_NEAR(r.b, c.rgb.b, 1e-5f) << c.h << " " << c.s << " " << c.v;
        EXPECT_EQ(r.a, 1.0f);
    }
}

TEST(HSVToRGB, RoundTripsThroughRGBToHSV) {
    // Stops short of 1, because hue 1 is the same red as 0 and could not come back as itself.
    // Saturation is not zero, since grey has no hue to recover.
    for (float h = 0; h < 1; h += 0.07f) {
        float hh, s, v;
        RGBToHSV(HSVToRGB(h, 0.7f, 0.9f), hh, s, v);
        EXPECT_NEAR(hh, h, 1e-4f);
        EXPECT_NEAR(s, 0.7f, 1e-5f);
        EXPECT_NEAR(v, 0.9f, 1e-5f);
    }
}

} // namespace
} // namespace vt

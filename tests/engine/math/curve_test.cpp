/*
 * Checks evaluation and editing of AnimationCurve. Keys are kept sorted by time, cubic Hermite
 * segments join them using the tangents on either side, and times beyond the first or last key
 * give that key's value. The tests compare against values worked out by hand.
 */
#include "engine/math/curve.hpp"
#include "engine/math/scalar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vt {
namespace {

TEST(AnimationCurve, DefaultIsSmoothstepAndFlatOutsideItsKeys) {
    const AnimationCurve c;
    // Inside the keys the values follow 3t^2 - 2t^3. At 0.25 that is 0.1875 - 0.03125 = 0.15625.
    const float table[][2] = {{-1, 0},           {0, 0},       {0.1f, 0.028f},
                              {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f},
                              {0.9f, 0.972f},    {1, 1},       {2, 1}};
    for (const auto& row : table)
        EXPECT_NEAR(c.Evaluate(row[0]), row[1], 1e-6f) << row[0];
}

TEST(AnimationCurve, EmptyAndSingleKey) {
    EXPECT_EQ(AnimationCurve::Empty().Evaluate(0.5f), 0.0f);
    // With one key there is no segment, so its slopes of 1 are ignored and 7 holds everywhere.
    AnimationCurve one(std::vector<Keyframe>{{2, 7, 1, 1}});
    for (float t : {-5.0f, 2.0f, 9.0f})
        EXPECT_EQ(one.Evaluate(t), 7.0f);
}

TEST(AnimationCurve, EaseInOutSpansItsKeyRange) {
    AnimationCurve c = AnimationCurve::EaseInOut(1, 10, 3, 20);
    // Maps s onto times 1 to 3: s = 0.5 is time 2 and gives 15.
    for (float s : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f})
        EXPECT_NEAR(c.Evaluate(1 + 2 * s), 10 + 10 * SmoothStep01(s), 1e-5f);
    EXPECT_EQ(c.Evaluate(0), 10.0f);
    EXPECT_EQ(c.Evaluate(4), 20.0f);
}

TEST(AnimationCurve, TangentsAreSlopesPerUnitTime) {
    // Matching tangents on a span of 4 make the Hermite exactly linear; unscaled tangents would bow it.
    AnimationCurve c = AnimationCurve::Linear(0, 0, 4, 2);
    for (float t : {0.5f, 1.0f, 2.0f, 3.7f})
        EXPECT_NEAR(c.Evaluate(t), t * 0.5f, 1e-5f);

    // Out-tangent of the left key governs the start of a segment, in-tangent of the right key its end.
    AnimationCurve steepStart(std::vector<Keyframe>{{0, 0, 0, 3}, {1, 1, 0, 0}});
    const float h = 1e-3f;
    EXPECT_NEAR(steepStart.Evaluate(h) / h, 3.0f, 1e-2f);
    EXPECT_NEAR((1 - steepStart.Evaluate(1 - h)) / h, 0.0f, 1e-2f);
}

TEST(AnimationCurve, KeysStaySortedWhenAddedOutOfOrder) {
    AnimationCurve c = AnimationCurve::Empty();
    // AddKey returns the index at which the key lands, which a later insertion can shift. A NaN
    // time has no place in the order and is refused with -1.
    EXPECT_EQ(c.AddKey(2, 20), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 10), 1);
    EXPECT_EQ(c.AddKey(1, 12), 1); // same time replaces
    EXPECT_EQ(c.AddKey(std::numeric_limits<float>::quiet_NaN(), 5), -1);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].time, 0.0f);
    EXPECT_EQ(c[1].value, 12.0f);
    EXPECT_EQ(c[2].time, 2.0f);
    EXPECT_EQ(c.Evaluate(1), 12.0f);
    EXPECT_NEAR(c.Evaluate(1.5f), 16.0f, 1e-5f);

    AnimationCurve fromList(std::vector<Keyframe>{{1, 1, 0, 0}, {0, 0, 0, 0}});
    EXPECT_NEAR(fromList.Evaluate(0.25f), 0.15625f, 1e-6f);
}

TEST(AnimationCurve, BadTimesAndSteppedTangentsAreSafe) {
    AnimationCurve c;
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite tangent makes the segment a step that holds the left value 3 until the next key.
    // Put into the Hermite formula it would give a non-finite result.
    AnimationCurve stepped(std::vector<Keyframe>{{0, 3, 0, inf}, {1, 8, 0, 0}});
    EXPECT_EQ(stepped.Evaluate(0.6f), 3.0f);
}

} // namespace
} // namespace vt

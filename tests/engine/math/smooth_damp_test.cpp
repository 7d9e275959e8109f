/*
 * Checks the damped follow function in its float, Vec3 and angle forms. The caller owns the
 * velocity and passes it by reference, so successive calls form one motion and both the returned
 * value and the velocity matter. The tests cover known step values, landing on the target, the
 * overall settling time, and input that is zero, negative or not finite.
 */
#include "engine/math/scalar.hpp"
#include "math_test_util.hpp"

#include <cmath>
#include <limits>

namespace vt {
namespace {

using vt::testing::Near;

TEST(SmoothDamp, FirstStepsMatchHandComputedValues) {
    // T = 1, dt = 0.1: omega = 2, x = 0.2, k = 1 / (1 + 0.2 + 0.48*0.04 + 0.235*0.008) = 0.8189472.
    // Step 1: d = -10, tmp = (0 + 2*-10)*0.1 = -2, v = (0 + 4)*k, result = 10 + (-10 - 2)*k.
    const float expected[][2] = {
        {0.1726341f, 3.2757886f}, {0.6105577f, 5.3653956f}, {1.2120490f, 6.5909633f}};
    // Both variables carry over from step to step, so an error in the first row also shows in the
    // later ones.
    float current = 0, velocity = 0;
    for (const auto& e : expected) {
        current = SmoothDamp(current, 10.0f, velocity, 1.0f, 0.1f);
        EXPECT_NEAR(current, e[0], 1e-5f);
        EXPECT_NEAR(velocity, e[1], 1e-5f);
    }
}

TEST(SmoothDamp, WorksTowardLowerTargets) {
    // Mirror image of the hand-computed case.
    float current = 0, velocity = 0;
    current = SmoothDamp(current, -10.0f, velocity, 1.0f, 0.1f);
    EXPECT_NEAR(current, -0.1726341f, 1e-5f);
    EXPECT_NEAR(velocity, -3.2757886f, 1e-5f);
}

TEST(SmoothDamp, StepThatWouldPassTargetLandsOnItWithZeroVelocity) {
    // Here tmp = (1000 - 20) * 0.1 = 98, so the raw result would be 10 + 88 * 0.8189 = 82, far
    // past 10. The step must return exactly the target and drop the velocity, or the next call
    // would shoot away again.
    float velocity = 1000;
    EXPECT_EQ(SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 0.1f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);

    velocity = -1000;
    EXPECT_EQ(SmoothDamp(0.0f, -10.0f, velocity, 1.0f, 0.1f), -10.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(SmoothDamp, TinySmoothTimeIsFlooredAndSnaps) {
    // NaN is listed because it fails ordinary comparisons, so a plain "less than the minimum"
    // check would let it through.
    for (float t : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        float velocity = 0;
        float r = SmoothDamp(0.0f, 5.0f, velocity, t, 1.0f / 60);
        EXPECT_NEAR(r, 5.0f, 1e-3f) << t;
        EXPECT_TRUE(std::isfinite(velocity)) << t;
    }
}

// A critically damped approach from rest has 1 - (1 + w*t) * exp(-w*t) covered after time t. With
// w = 2 / smoothTime that reaches 0.95 at w*t = 4.74, or t = 2.37 smooth times. The bounds leave
// room for whole frames.
TEST(SmoothDamp, ReachesNinetyFivePercentAfterAboutTwoPointFourSmoothTimes) {
    for (float smoothTime : {0.3f, 0.5f, 1.0f}) {
        const float dt = 1.0f / 60;
        float current = 0, velocity = 0, elapsed = 0;
        // The limit on elapsed ends the loop if the value never gets there.
        while (current < 0.95f && elapsed < 10) {
            current = SmoothDamp(current, 1.0f, velocity, smoothTime, dt);
            elapsed += dt;
        }
        EXPECT_GT(elapsed, 2.3f * smoothTime) << smoothTime;
        EXPECT_LT(elapsed, 2.5f * smoothTime) << smoothTime;
    }
}

TEST(SmoothDamp, NoTimePassedLeavesValueAndVelocity) {
    for (float dt : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN()}) {
        float velocity = 2.5f;
        // Exact comparison: the inputs must come back untouched, not merely close.
        EXPECT_EQ(SmoothDamp(3.0f, 10.0f, velocity, 1.0f, dt), 3.0f) << dt;
        EXPECT_EQ(velocity, 2.5f) << dt;

        Vec3 v3{1, 2, 3};
        EXPECT_EQ(SmoothDamp(Vec3{3, 4, 5}, Vec3{10, 0, 0}, v3, 1.0f, dt), (Vec3{3, 4, 5})) << dt;
        EXPECT_EQ(v3, (Vec3{1, 2, 3})) << dt;
    }
}

TEST(SmoothDamp, NonFiniteInputsDoNotPoisonState) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    float velocity = 1;
    EXPECT_EQ(SmoothDamp(3.0f, nan, velocity, 1.0f, 0.1f), 3.0f); // bad target: hold
    EXPECT_EQ(velocity, 1.0f);

    velocity = 1;
    EXPECT_EQ(SmoothDamp(nan, 4.0f, velocity, 1.0f, 0.1f), 4.0f); // bad current: recover at target
    EXPECT_EQ(velocity, 0.0f);

    velocity = nan;
    float r = SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 0.1f); // bad velocity: restart from rest
    EXPECT_NEAR(r, 0.1726341f, 1e-5f);
    EXPECT_TRUE(std::isfinite(velocity));

    // Only finiteness is asked for here; the resulting value is left open.
    velocity = inf;
    r = SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 0.1f);
    EXPECT_TRUE(std::isfinite(r));
    EXPECT_TRUE(std::isfinite(velocity));

    Vec3 v3{nan, 0, 0};
    Vec3 r3 = SmoothDamp(Vec3{}, Vec3{10, 0, 0}, v3, 1.0f, 0.1f);
    EXPECT_TRUE(std::isfinite(r3.x) && std::isfinite(v3.x));
    // Clears the velocity so that the NaN in current is the only bad input of the next call.
    v3 = {};
    // One bad component moves the whole vector to the target, including y and z, which were
    // finite.
    EXPECT_EQ(SmoothDamp(Vec3{nan, 0, 0}, Vec3{1, 2, 3}, v3, 1.0f, 0.1f), (Vec3{1, 2, 3}));
    EXPECT_EQ(SmoothDamp(Vec3{1, 1, 1}, Vec3{0, inf, 0}, v3, 1.0f, 0.1f), (Vec3{1, 1, 1}));
}

TEST(SmoothDampVec3, MatchesScalarFormPerComponentAwayFromTarget) {
    Vec3 current{0, 5, -3}, target{10, 7, 2}, velocity{};
    float cx = 0, cy = 5, cz = -3, vx = 0, vy = 0, vz = 0;
    for (int i = 0; i < 20; ++i) {
        current = SmoothDamp(current, target, velocity, 0.4f, 1.0f / 30);
        cx = SmoothDamp(cx, 10.0f, vx, 0.4f, 1.0f / 30);
        cy = SmoothDamp(cy, 7.0f, vy, 0.4f, 1.0f / 30);
        cz = SmoothDamp(cz, 2.0f, vz, 0.4f, 1.0f / 30);
        // ASSERT stops at the first differing step, since later steps would only repeat its error.
        ASSERT_TRUE(Near(current, {cx, cy, cz}, 1e-5f)) << i;
        ASSERT_TRUE(Near(velocity, {vx, vy, vz}, 1e-4f)) << i;
    }
}

TEST(SmoothDampVec3, OvershootIsTestedOnTheWholeVector) {
    // y starts on its target moving away: a per-component test would snap it back to 0, the
    // whole-vector test does not because x is still far short.
    Vec3 velocity{0, -100, 0};
    Vec3 r = SmoothDamp(Vec3{}, Vec3{10, 0, 0}, velocity, 1.0f, 0.1f);
    EXPECT_NEAR(r.x, 0.1726341f, 1e-5f);
    // y has d = 0 and tmp = -100 * 0.1 = -10, so it moves to -10 * k = -8.19.
    EXPECT_NEAR(r.y, -10.0f * 0.8189472f, 1e-4f);
    EXPECT_LT(velocity.y, 0.0f);

    // Now x and y both pass their targets, so the vector as a whole has arrived and snaps.
    velocity = {1000, 1000, 0};
    EXPECT_EQ(SmoothDamp(Vec3{}, Vec3{10, 10, 0}, velocity, 1.0f, 0.1f), (Vec3{10, 10, 0}));
    EXPECT_EQ(velocity, Vec3{});
}

TEST(SmoothDampAngle, TakesTheShortWayAround) {
    float velocity = 0, current = 350;
    for (int i = 0; i < 200; ++i)
        current = SmoothDampAngle(current, 10.0f, velocity, 0.2f, 1.0f / 60);
    // From 350 the short way to 10 is +20, so the value settles at 370 and is not wrapped to 10.
    EXPECT_NEAR(current, 370.0f, 1e-2f);
}

} // namespace
} // namespace vt

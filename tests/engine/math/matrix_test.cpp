/*
 * Checks Mat4 building, inversion, view and perspective matrices against hand-worked points and
 * against each other. The conventions they fix are column vectors, so the rightmost factor applies
 * first, a left-handed view space looking along +z, and clip depth from -1 at the near plane to 1
 * at the far plane.
 */
#include "engine/math/quat.hpp"
#include "engine/math/scalar.hpp"
#include "math_test_util.hpp"

#include <cmath>

namespace vt {
namespace {

using vt::testing::Near;

::testing::AssertionResult NearIdentity(const Mat4& m, float eps = 1e-4f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(m.at(r, c) - (r == c ? 1.0f : 0.0f)) > eps)
                return ::testing::AssertionFailure() << "entry " << r << "," << c << " = " << m.at(r, c);
    return ::testing::AssertionSuccess();
}

// Transform fills four clip-space components, and dividing by the last gives normalised device
// coordinates. The points passed in lie in front of the camera, which keeps that divisor away from
// zero.
Vec3 Ndc(const Mat4& p, Vec3 v) {
    float o[4];
    p.Transform(v, o);
    return Vec3{o[0], o[1], o[2]} / o[3];
}

TEST(Mat4, TrsAppliesScaleThenRotationThenTranslation) {
    Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(0, 90, 0), {2, 2, 2});
    // Scaling gives {2, 0, 0}, the yaw of 90 turns +x to {0, 0, -2}, and the translation adds {1,
    // 2, 3} to reach {1, 2, 1}.
    EXPECT_TRUE(Near(m.MultiplyPoint({1, 0, 0}), {1, 2, 1}));
    EXPECT_TRUE(Near(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3}));
    // A vector is a direction, so the translation is left out.
    EXPECT_TRUE(Near(m.MultiplyVector({1, 0, 0}), {0, 0, -2}));
    EXPECT_TRUE(Near(m.GetPosition(), {1, 2, 3}));
    Mat4 composed = Mat4::Translate({1, 2, 3}) * Mat4::Rotate(Quat::Euler(0, 90, 0)) * Mat4::Scale({2, 2, 2});
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(composed.m[i], m.m[i], 1e-6f) << i;
}

TEST(Mat4, InverseUndoesTheTransform) {
    // The perspective matrix does not end in the row 0, 0, 0, 1, so an inverse written only for
    // affine transforms would fail here.
    const Mat4 mats[] = {
        Mat4::TRS({1, -2, 3}, Quat::Euler(10, 20, 30), {1, 2, 0.5f}),
        Mat4::TRS({100, 0, -50}, Quat::Euler(-80, 200, 5), {3, 3, 3}),
        Mat4::Perspective(60, 1.5f, 0.1f, 100, {0.2f, -0.1f}),
    };
    for (const Mat4& m : mats) {
        EXPECT_TRUE(NearIdentity(m * m.Inverse()));
        EXPECT_TRUE(NearIdentity(m.Inverse() * m));
    }
    Vec3 p{0.3f, -4, 7};
    EXPECT_TRUE(Near(mats[0].Inverse().MultiplyPoint(mats[0].MultiplyPoint(p)), p));
}

TEST(Mat4, SingularInverseIsIdentity) {
    // Flattening y loses information, so no inverse exists and identity is the agreed fallback. A
    // NaN entry takes the same way out.
    EXPECT_EQ(Mat4::Scale({1, 0, 1}).Inverse(), Mat4::Identity());
    Mat4 bad;
    bad.m[5] = std::nanf("");
    EXPECT_EQ(bad.Inverse(), Mat4::Identity());
}

TEST(Mat4, LookAtIsTheInverseCameraTransform) {
    Vec3 eye{2, 3, -4};
    Quat rot = Quat::Euler(20, -35, 5);
    // The second argument is the camera's rotation, not a target point.
    Mat4 view = Mat4::LookAt(eye, rot);
    Mat4 expected = Mat4::TRS(eye, rot, Vec3::One()).Inverse();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(view.m[i], expected.m[i], 1e-5f) << i;
    EXPECT_TRUE(Near(view.MultiplyPoint(eye), {}));
    // A point 5 ahead of the eye lands on +z, so the view matrix does not flip the forward axis.
    EXPECT_TRUE(Near(view.MultiplyPoint(eye + rot * Vec3::Forward() * 5), {0, 0, 5}));
    EXPECT_TRUE(Near(view.MultiplyPoint(eye + rot * Vec3::Right()), {1, 0, 0}));
}

TEST(Mat4Perspective, MapsTheFrustumToClipSpace) {
    const float fov = 60, aspect = 16.0f / 9, n = 0.3f, f = 200;
    Mat4 p = Mat4::Perspective(fov, aspect, n, f);
    EXPECT_TRUE(Near(Ndc(p, {0, 0, n}), {0, 0, -1}));
    EXPECT_TRUE(Near(Ndc(p, {0, 0, f}), {0, 0, 1}, 1e-3f));
    // Top and right edges of the view at depth 10.
    float h = std::tan(fov * 0.5f * Deg2Rad) * 10;
    // Half the view height at depth 10 is tan(30 degrees) * 10, about 5.77, and must land exactly
    // on the edge at 1. The half width is that times the aspect.
    EXPECT_NEAR(Ndc(p, {0, h, 10}).y, 1.0f, 1e-5f);
    EXPECT_NEAR(Ndc(p, {h * aspect, 0, 10}).x, 1.0f, 1e-5f);
    // Left-handed: +x is on the right, +y up, in front of the camera is +z.
    EXPECT_GT(Ndc(p, {1, 1, 10}).x, 0.0f);
    EXPECT_GT(Ndc(p, {1, 1, 10}).y, 0.0f);
}

TEST(Mat4Perspective, LensShiftMovesTheFrustumByFractionsOfTheView) {
    const Mat4 base = Mat4::Perspective(50, 1.25f, 0.1f, 100);
    struct Case {
        Vec2 shift;
        // NDC is 2 wide, so the axis moves by -2 times the shift: 0.5 of the view gives -1.
        Vec2 centre; // where the view axis lands in NDC
    };
    const Case cases[] = {{{0, 0}, {0, 0}},
                          {{1, 0}, {-2, 0}},
                          {{0.5f, 0}, {-1, 0}},
                          {{0, 0.25f}, {0, -0.5f}},
                          {{-0.3f, 0.1f}, {0.6f, -0.2f}}};
    const Vec3 points[] = {{0, 0, 1}, {0, 0, 50}, {2, -1, 7}, {-3, 4, 20}};
    for (const auto& c : cases) {
        Mat4 p = Mat4::Perspective(50, 1.25f, 0.1f, 100, c.shift);
        Vec3 axis = Ndc(p, {0, 0, 5});
        EXPECT_NEAR(axis.x, c.centre.x, 1e-5f);
        EXPECT_NEAR(axis.y, c.centre.y, 1e-5f);
        // A shift, not a turn: every point moves by the same NDC offset and keeps its depth.
        for (Vec3 v : points) {
            Vec3 d = Ndc(p, v) - Ndc(base, v);
            EXPECT_TRUE(Near(d, {c.centre.x, c.centre.y, 0}, 1e-4f));
        }
    }
}

TEST(Mat4Perspective, DegenerateParametersStayFinite) {
    const float nan = std::nanf("");
    // Equal near and far planes, a zero field of view or a zero aspect would lead to division by
    // zero, and NaN would spread. The last matrix has near beyond far and a negative aspect.
    const Mat4 mats[] = {Mat4::Perspective(0, 0, 0, 0), Mat4::Perspective(nan, nan, nan, nan, {nan, nan}),
                         Mat4::Perspective(180, -1, 5, 1)};
    for (const Mat4& m : mats)
        for (float v : m.m)
            EXPECT_TRUE(std::isfinite(v));
}

} // namespace
} // namespace vt

/*
 * Checks what the rig paints over the screen and which shapes it records for the scene view. The
 * overlay tests install a scripted backend and read the calls made for the last frame, so a frame
 * must be stepped before anything is compared. The gizmo tests step the world, run the gizmo pass
 * by hand and compare the records by their place in the list, which makes the drawing order part
 * of what is tested. Where smoothing decides a value, the expectation is computed from the rig's
 * current fields instead of a fixed number.
 */
#include <cmath>

#include "engine/debug/debug_draw.hpp"
#include "engine/gizmo/gizmos.hpp"
#include "engine/math/scalar.hpp"
#include "engine/render/renderer.hpp"
#include "rig_fixture.hpp"

namespace vt {
namespace {

struct DebugOverlay : RigTest {
    ScriptedDebugBackend backend;
    void SetUp() override {
        // The base set-up comes first and the backend is hooked into its world afterwards, before
        // a test builds a rig.
        RigTest::SetUp();
        DebugDraw::Install(world).SetBackend(&backend);
    }
    // A null result means that no such label was drawn, and the lock test relies on that for its
    // negative checks. A caller that expects a hit asserts it before reading the fields.
    const DebugCall* Find(DebugCallKind kind, const std::string& text) const {
        return backend.FindLast(kind, text);
    }
};

TEST_F(DebugOverlay, KeyHelpTextIsExact) {
    // The adjacent literals join into one string that is compared byte for byte, including the
    // empty first line and the closing line break. A change to the wording or a key name in the
    // rig has to be repeated here.
    const std::string expected = "\r\n"
                                 "\r\n    Show/Hide this menu: Numpad Enter"
                                 "\r\n    Move this menu: Numpad Divide"
                                 "\r\n    X-Axis: Numpad 4-6"
                                 "\r\n    Y-Axis: Numpad 8-2"
                                 "\r\n    Z-Axis: Numpad 1-3"
                                 "\r\n    Rotation Up/Down: Numpad 7-9"
                                 "\r\n    Rotation Left/Right: Numpad 0-Comma"
                                 "\r\n    Distance: Numpad Plus-Minus"
                                 "\r\n    Destry UI (For Screenshots): Numpad 5"
                                 "\r\n"
                                 "\r\n    DoF:"
                                 "\r\n    On/Off: Ende"
                                 "\r\n    Reset Distance: Pos1"
                                 "\r\n    Focus Distance +/-: Bildauf / Bildab"
                                 "\r\n    Focal Length +/-: einf / entf"
                                 "\r\n"
                                 "\r\n    Screenshot: Rollen (nur im Editor)"
                                 "\r\n";
    EXPECT_EQ(Quelt_CamRig::KeyHelpText(), expected);
}

TEST_F(DebugOverlay, PanelSizesAndRectanglesFollowTheScreen) {
    struct Case {
        int width, height, helpFont;
        Rect cell;
    };
    // The cell is a third of the screen each way with the fraction dropped: 1000 / 3 gives 333 and
    // 700 / 3 gives 233. The help font is a whole number too and shrinks with the screen, from 12
    // to 6.
    const Case cases[] = {{1920, 1080, 12, {0, 0, 640, 360}}, {1000, 700, 6, {0, 0, 333, 233}}};
    Build([](Quelt_CamRig& r) { r.DrawDebug = true; });
    for (const Case& c : cases) {
        world.screenWidth = c.width;
        world.screenHeight = c.height;
        Frame();
        const auto& calls = backend.lastCalls();
        // The assert stops the test here if the count differs, because the indexing below would
        // otherwise read past the end.
        ASSERT_EQ(calls.size(), 3u);
        // The fade overlay first, over the whole screen in the fade colour; then the panel on top.
        EXPECT_EQ(calls[0].kind, DebugCallKind::Texture);
        // The casts are needed because brace initialisation refuses to narrow an int variable to
        // float.
        EXPECT_EQ(calls[0].rect, (Rect{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}));
        EXPECT_EQ(calls[0].tint, rig->FadeColor);
        EXPECT_EQ(calls[1].kind, DebugCallKind::Box);
        EXPECT_EQ(calls[1].rect, c.cell);
        EXPECT_EQ(calls[1].text, "");
        EXPECT_EQ(calls[2].kind, DebugCallKind::Label);
        EXPECT_EQ(calls[2].rect, c.cell);
        EXPECT_EQ(calls[2].text, Quelt_CamRig::KeyHelpText());
        EXPECT_EQ(calls[2].style.fontSize, c.helpFont);
        EXPECT_EQ(calls[2].style.textColor, Color::White());
        EXPECT_EQ(calls[2].style.alignment, DebugAlign::UpperLeft);
    }
    // Two switches cancel each other, so the panel is still on. The third one turns it off for the
    // next frame.
    rig->SwitchDebugging();
    rig->SwitchDebugging();
    EXPECT_TRUE(rig->DrawDebug);
    rig->SwitchDebugging();
    Frame();
    EXPECT_EQ(backend.lastCalls().size(), 1u); // only the overlay
}

TEST_F(DebugOverlay, LockNoticesShowWhileAPressOnTheUiIsHeld) {
    Build([](Quelt_CamRig& r) { r.DrawDebug = true; });
    // Points left of x = 100 count as UI. The press at x = 50 therefore starts on the UI, and the
    // later move to x = 500 leaves it.
    world.eventSystem.AddQuery([](Vec2 p) { return p.x < 100; });
    Frame([](Input& in) {
        in.FeedMouseMove({50, 300});
        in.FeedMouseButton(0, true);
    });
    // The button is still down although the pointer has left the UI. The notice must stay, since
    // the lock belongs to where the press began.
    Frame([](Input& in) { in.FeedMouseMove({500, 300}); });
    const DebugCall* notice = Find(DebugCallKind::Label, "UI locked by mouse");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->rect, (Rect{0, 0, 250, 250}));
    EXPECT_EQ(notice->style.fontSize, 10);
    EXPECT_EQ(notice->style.textColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(notice->style.alignment, DebugAlign::UpperLeft);
    EXPECT_EQ(Find(DebugCallKind::Label, "UI locked by touch"), nullptr);
    // The release gets one extra frame before the check, so the test does not settle whether the
    // notice is already gone in the release frame itself.
    Frame([](Input& in) { in.FeedMouseButton(0, false); });
    Frame();
    EXPECT_EQ(Find(DebugCallKind::Label, "UI locked by mouse"), nullptr);

    // On the wider screen the notice font doubles from 10 to 20. The touch lands in the same UI
    // strip and shows its notice in the frame in which it begins.
    world.screenWidth = 1920;
    Frame([](Input& in) { in.FeedTouch(1, TouchPhase::Began, {50, 300}); });
    notice = Find(DebugCallKind::Label, "UI locked by touch");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->style.fontSize, 20);
}

TEST_F(DebugOverlay, AFullyOpaqueFadeStillHasThePanelOnTop) {
    Build([](Quelt_CamRig& r) {
        r.DrawDebug = true;
        r.fadeAtStart = true;
    });
    Frame();
    const auto& calls = backend.lastCalls();
    ASSERT_EQ(calls.size(), 3u);
    // With the fade at start the overlay is opaque black. It uses a texture one pixel wide, so the
    // visible colour comes from the tint, and the help label must still be the last call.
    EXPECT_EQ(calls[0].tint, (Color{0, 0, 0, 1}));
    EXPECT_EQ(calls[0].texture->width, 1);
    EXPECT_EQ(calls.back().kind, DebugCallKind::Label);
}

using Gizmos = RigTest;

TEST_F(Gizmos, DrawingsInOrderWithTheirColoursAndShapes) {
    Build([](Quelt_CamRig& r) {
        // Without this flag the gizmo pass records nothing, as the next test confirms.
        r.isSetup = true;
        r.TargetPosTarget = {1, 2, 3};
        r.LeftRightTargetAngle = 30;
    });
    Run(5);
    world.RunGizmoPass();
    auto rec = Gizmo::recorded();
    // The six are the frustum, the focus box, the circle and three height lines. A chase target
    // would append two more.
    ASSERT_EQ(rec.size(), 6u); // no chase
    SceneObject* camObj = &cam->object();
    const Vec3 pivot = rig->object().position(), cp = camObj->position();
    const float fov = cam->fieldOfView, aspect = cam->aspect(), d = rig->RealDistance;

    EXPECT_EQ(rec[0].shape, GizmoShape::Frustum);
    EXPECT_EQ(rec[0].color, (Color{0, 0.5f, 1, 1}));
    // The matrix carries the camera's place and turn at unit scale, so the distances stay in world
    // units. The far end lies at RealDistance, which is where the pivot is.
    EXPECT_EQ(rec[0].matrix, Mat4::TRS(cp, camObj->rotation(), Vec3::One()));
    EXPECT_EQ(rec[0].fov, fov);
    EXPECT_EQ(rec[0].nearDistance, 0);
    EXPECT_EQ(rec[0].farDistance, d);
    EXPECT_EQ(rec[0].aspect, aspect);

    EXPECT_EQ(rec[1].shape, GizmoShape::Box);
    EXPECT_EQ(rec[1].color, (Color{0, 0.5f, 1, 0.3f}));
    EXPECT_EQ(rec[1].matrix, Mat4::TRS(pivot, camObj->rotation(), Vec3::One()));
    // This is the height of the view at the pivot: at distance 5 and a field of view of 60
    // degrees, 2 * 5 * tan(30) is about 5.77. The width follows from the aspect, and zero depth
    // makes the box a flat plane.
    float h = 2 * d * std::tan(fov * 0.5f * Deg2Rad);
    EXPECT_FLOAT_EQ(rec[1].b.x, h * aspect);
    EXPECT_FLOAT_EQ(rec[1].b.y, h);
    EXPECT_EQ(rec[1].b.z, 0);

    EXPECT_EQ(rec[2].shape, GizmoShape::WireSphere);
    EXPECT_EQ(rec[2].color, HSVToRGB(0.8f, 1, 1));
    // The radius leaves height out. At distance 5 and pitch 45 the camera circles at 5 * cos(45),
    // about 3.54.
    EXPECT_FLOAT_EQ(rec[2].radius, Vec2::Distance({cp.x, cp.z}, {pivot.x, pivot.z}));
    Vec3 center = rec[2].matrix.MultiplyPoint3x4({0, 0, 0});
    EXPECT_NEAR(center.x, pivot.x, 1e-5f);
    EXPECT_EQ(center.y, 0);
    EXPECT_NEAR(center.z, pivot.z, 1e-5f);
    // An up vector that loses its y shows that the matrix squashes the sphere into a ring at
    // height 0.
    EXPECT_EQ(rec[2].matrix.MultiplyVector({0, 1, 0}).y, 0); // flattened onto the ground

    // Height triangle: camera to ground, pivot to ground, pivot across to above the camera's ground point.
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(rec[static_cast<size_t>(i)].shape, GizmoShape::Line);
        EXPECT_EQ(rec[static_cast<size_t>(i)].color, HSVToRGB(0.3f, 1, 1));
        EXPECT_EQ(rec[static_cast<size_t>(i)].matrix, Mat4::Identity());
    }
    EXPECT_EQ(rec[3].a, cp);
    EXPECT_EQ(rec[3].b, Vec3(cp.x, 0, cp.z));
    EXPECT_EQ(rec[4].a, pivot);
    EXPECT_EQ(rec[4].b, Vec3(pivot.x, 0, pivot.z));
    EXPECT_EQ(rec[5].b, Vec3(cp.x, pivot.y, cp.z));
}

TEST_F(Gizmos, BelowGroundTheTriangleTurnsRedAndTheChaseIsDrawnOnlyWhilePlaying) {
    SceneObject* car = world.CreateObject("Car");
    Build([&](Quelt_CamRig& r) {
        r.isSetup = true;
        r.TargetPosTarget = {0, -1, 0};
        // With the frustum and the circle off, four height drawings remain, followed by the two of
        // the chase.
        r.DrawFrustrum = false;
        r.DrawCircle = false;
        r.ChaseTransform = car;
        r.ChaseDampener = 0.5f;
    });
    // The car has to be moving until the last frame, because the chase colour is blue only while
    // the target travels.
    for (int i = 0; i < 60; ++i) {
        car->SetPosition({static_cast<float>(i) * 0.2f, -1, 0});
        Frame();
    }
    world.RunGizmoPass();
    auto rec = Gizmo::recorded();
    ASSERT_EQ(rec.size(), 6u);
    // The first height drawing keeps its normal colour although the pivot is at -1. The three
    // after it turn red.
    EXPECT_EQ(rec[0].color, HSVToRGB(0.3f, 1, 1));
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(rec[i].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(rec[4].shape, GizmoShape::Line);
    EXPECT_EQ(rec[4].color, rig->FollowGizmoColor);
    EXPECT_EQ(rec[4].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(rec[4].a, car->position());
    EXPECT_EQ(rec[4].b, rig->ChaseRotationTarget);
    EXPECT_EQ(rec[5].shape, GizmoShape::SolidSphere);
    EXPECT_EQ(rec[5].radius, 0.2f);

    // Each pass starts a new list. Leaving play mode drops the two chase entries, 6 - 2 = 4, and
    // clearing isSetup drops the rest.
    world.SetPlaying(false);
    world.RunGizmoPass();
    EXPECT_EQ(Gizmo::recorded().size(), 4u);
    rig->isSetup = false;
    world.RunGizmoPass();
    EXPECT_TRUE(Gizmo::recorded().empty());
}

TEST_F(Gizmos, EditingASettingPreviewsTheTargetViewAtOnce) {
    Build();
    rig->LeftRightTargetAngle = 90;
    rig->UpDownLerpTarget = 1;
    rig->DistanceLerpTarget = 0.2f;
    rig->TargetPosTarget = {4, 0, 0};
    rig->FoVTarget = 35;
    // No frame is stepped between the edit and the checks, so the call itself must move the actual
    // values to the targets without smoothing.
    rig->OnSettingsEdited();
    EXPECT_EQ(cam->fieldOfView, 35);
    EXPECT_EQ(rig->LeftRightActual, 90);
    EXPECT_EQ(rig->RealUpDown, 90); // default limits 0..90
    // The distance ratio 0.2 between the default limits 0 and 10 gives 2, and the camera sits that
    // far behind the pivot on its local z axis.
    EXPECT_FLOAT_EQ(rig->RealDistance, 2);
    EXPECT_EQ(cam->object().localPosition(), Vec3(0, 0, -2));
    EXPECT_EQ(rig->object().position(), Vec3(4, 0, 0));
    // With overrides the current limits serve instead.
    rig->OverrideDistance = true;
    rig->minDistance = 1;
    rig->maxDistance = 2;
    rig->OnSettingsEdited();
    // The override changes the limits in use to 1 and 2, so the same ratio now gives 1 + 0.2 * (2
    // - 1) = 1.2.
    EXPECT_FLOAT_EQ(rig->RealDistance, 1.2f);
}

} // namespace
} // namespace vt

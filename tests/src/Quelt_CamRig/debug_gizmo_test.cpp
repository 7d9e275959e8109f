#include <cmath>

#include "engine/debug/debug_draw.hpp"
#include "engine/gizmo/gizmos.hpp"
#include "engine/math/scalar.hpp"
#include "engine/render/renderer.hpp"
#include "engine/text/text.hpp"
#include "rig_fixture.hpp"

namespace vt {
namespace {

// Draws a textured rectangle in the debug pass, after the rig.
struct LaterTexture : Component {
    void OnDebugDraw() override { DebugDraw::DrawTexture({0, 0, 10, 10}, DebugDraw::CreateSolidTexture()); }
};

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
    const std::string expected = "\r\n"
                                 "\r\n    Show/Hide this menu: F1"
                                 "\r\n    Move this menu: Numpad Divide"
                                 "\r\n    X-Axis: Numpad 4-6"
                                 "\r\n    Y-Axis: Numpad 8-2"
                                 "\r\n    Z-Axis: Numpad 1-3"
                                 "\r\n    Rotation Up/Down: Numpad 7-9"
                                 "\r\n    Rotation Left/Right: Numpad 0-Comma"
                                 "\r\n    Distance: Numpad Plus-Minus"
                                 "\r\n    Destroy UI (For Screenshots): Numpad 5"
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

// The panel takes the top-left third of the screen with its text at 12 px per 1920 pixels of
// width, never smaller; where the third is too low for the text it grows down, and where it is
// too narrow (a phone-sized window) there is no panel.
TEST_F(DebugOverlay, PanelSizesAndRectanglesFollowTheScreenAndStayReadable) {
    struct Case {
        int width, height, helpFont;
        bool shown;
    };
    const Case cases[] = {
        {1920, 1080, 12, true}, {2560, 1440, 16, true}, {1000, 700, 12, true}, {390, 844, 12, false}};
    Build([](Quelt_CamRig& r) { r.DrawDebug = true; });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        world.screenWidth = c.width;
        world.screenHeight = c.height;
        Frame();
        const auto& calls = backend.lastCalls();
        // The fade overlay first, over the whole screen in the fade colour; then the panel on top.
        ASSERT_EQ(calls.size(), c.shown ? 3u : 1u);
        EXPECT_EQ(calls[0].kind, DebugCallKind::Texture);
        EXPECT_EQ(calls[0].rect, (Rect{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}));
        EXPECT_EQ(calls[0].tint, rig->FadeColor);
        if (!c.shown) continue;
        EXPECT_EQ(calls[1].kind, DebugCallKind::Box);
        EXPECT_EQ(calls[1].text, "");
        EXPECT_EQ(calls[2].kind, DebugCallKind::Label);
        EXPECT_EQ(calls[2].text, Quelt_CamRig::KeyHelpText());
        EXPECT_EQ(calls[2].style.fontSize, c.helpFont);
        EXPECT_EQ(calls[2].style.textColor, Color::White());
        EXPECT_EQ(calls[2].style.alignment, DebugAlign::UpperLeft);
        Rect cell = calls[2].rect;
        EXPECT_EQ(calls[1].rect, cell);
        EXPECT_EQ(cell,
                  (Rect{0, 0, static_cast<float>(c.width / 3), std::max(cell.height, float(c.height / 3))}));
        EXPECT_LE(cell.height, c.height);
        Vec2 text =
            text::Measure(text::UiFont(), Quelt_CamRig::KeyHelpText(), static_cast<float>(c.helpFont), 0);
        EXPECT_GE(cell.width, text.x) << "the text is cut off";
        EXPECT_GE(cell.height, text.y) << "the text is cut off";
        if (c.width == 1920) {
            EXPECT_EQ(cell.height, 360);
        }
    }
    rig->SwitchDebugging();
    rig->SwitchDebugging();
    EXPECT_TRUE(rig->DrawDebug);
    rig->SwitchDebugging();
    Frame();
    EXPECT_EQ(backend.lastCalls().size(), 1u); // only the overlay
}

// Without a mouse there are no keys either: a tablet shows the fade overlay but no key help.
TEST_F(DebugOverlay, ATouchOnlyDeviceShowsNoKeyHelp) {
    Build([](Quelt_CamRig& r) { r.DrawDebug = true; });
    world.input.SetMousePresent(false);
    world.screenWidth = 1024;
    world.screenHeight = 1366;
    Frame([](Input& in) { in.FeedTouch(1, TouchPhase::Began, {50, 300}); });
    ASSERT_EQ(backend.lastCalls().size(), 1u);
    EXPECT_EQ(backend.lastCalls()[0].kind, DebugCallKind::Texture);
    world.input.SetMousePresent(true);
    Frame();
    EXPECT_NE(Find(DebugCallKind::Label, Quelt_CamRig::KeyHelpText()), nullptr);
}

TEST_F(DebugOverlay, LockNoticesShowWhileAPressOnTheUiIsHeld) {
    Build([](Quelt_CamRig& r) { r.DrawDebug = true; });
    world.eventSystem.AddQuery([](Vec2 p) { return p.x < 100; });
    Frame([](Input& in) {
        in.FeedMouseMove({50, 300});
        in.FeedMouseButton(0, true);
    });
    Frame([](Input& in) { in.FeedMouseMove({500, 300}); });
    const DebugCall* notice = Find(DebugCallKind::Label, "UI locked by mouse");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->rect, (Rect{0, 0, 250, 250}));
    EXPECT_EQ(notice->style.fontSize, 20); // 10 by the width, readable at 20
    EXPECT_EQ(notice->style.textColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(notice->style.alignment, DebugAlign::UpperLeft);
    EXPECT_EQ(Find(DebugCallKind::Label, "UI locked by touch"), nullptr);
    Frame([](Input& in) { in.FeedMouseButton(0, false); });
    Frame();
    EXPECT_EQ(Find(DebugCallKind::Label, "UI locked by mouse"), nullptr);

    world.screenWidth = 2560;
    Frame([](Input& in) { in.FeedTouch(1, TouchPhase::Began, {50, 300}); });
    notice = Find(DebugCallKind::Label, "UI locked by touch");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->style.fontSize, 26);
}

// A covering fade is a loading screen: the developer's panel waits until it clears.
TEST_F(DebugOverlay, AFadeHidesThePanelAndPutsTheTintBack) {
    Build([](Quelt_CamRig& r) {
        r.DrawDebug = true;
        r.fadeAtStart = true;
    });
    world.CreateObject("Later")->AddComponent<LaterTexture>();
    Frame();
    const auto& calls = backend.lastCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].tint, (Color{0, 0, 0, 1}));
    EXPECT_EQ(calls[0].texture->width, 1);
    EXPECT_EQ(calls[1].tint, Color::White()); // not the fade colour
    rig->FadeColor.a = 0;                     // cleared
    Frame();
    EXPECT_NE(Find(DebugCallKind::Label, Quelt_CamRig::KeyHelpText()), nullptr);
}

using Gizmos = RigTest;

void ExpectNear(Vec3 got, Vec3 expected, const char* what) {
    EXPECT_NEAR(got.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, expected.z, 1e-3f) << what;
}

TEST_F(Gizmos, DrawingsInOrderWithTheirColoursAndShapes) {
    // Pivot (1, 2, 3), yaw 30, pitch 45, distance 5, field of view 60 on a 1000 x 700 screen: the
    // camera sits at pivot + 5 * (-sin 30 cos 45, sin 45, -cos 30 cos 45).
    Build([](Quelt_CamRig& r) {
        r.isSetup = true;
        r.TargetPosTarget = {1, 2, 3};
        r.LeftRightTargetAngle = 30;
    });
    Run(5);
    world.RunGizmoPass();
    auto rec = Gizmo::recorded();
    ASSERT_EQ(rec.size(), 6u); // no chase
    const Vec3 pivot{1, 2, 3}, cp{-0.767767f, 5.535534f, -0.061862f};
    ExpectNear(cam->object().position(), cp, "camera");

    EXPECT_EQ(rec[0].shape, GizmoShape::Frustum);
    EXPECT_EQ(rec[0].color, (Color{0, 0.5f, 1, 1}));
    ExpectNear(rec[0].matrix.MultiplyPoint3x4({0, 0, 0}), cp, "frustum apex");
    ExpectNear(rec[0].matrix.MultiplyVector({0, 0, 1}), (pivot - cp) * 0.2f, "frustum axis");
    EXPECT_NEAR(rec[0].fov, 60, 1e-3f);
    EXPECT_EQ(rec[0].nearDistance, 0);
    EXPECT_NEAR(rec[0].farDistance, 5, 1e-3f);
    EXPECT_NEAR(rec[0].aspect, 1000.0f / 700, 1e-5f);

    // The visible rectangle at the pivot: 2 * 5 * tan 30 high, that times the aspect wide.
    EXPECT_EQ(rec[1].shape, GizmoShape::Box);
    EXPECT_EQ(rec[1].color, (Color{0, 0.5f, 1, 0.3f}));
    ExpectNear(rec[1].matrix.MultiplyPoint3x4({0, 0, 0}), pivot, "rectangle centre");
    ExpectNear(rec[1].matrix.MultiplyVector({0, 0, 1}), (pivot - cp) * 0.2f, "rectangle normal");
    ExpectNear(rec[1].b, {8.247861f, 5.773503f, 0}, "rectangle size");

    // The orbit circle on the ground under the pivot, radius 5 cos 45.
    EXPECT_EQ(rec[2].shape, GizmoShape::WireSphere);
    EXPECT_EQ(rec[2].color, HSVToRGB(0.8f, 1, 1));
    EXPECT_NEAR(rec[2].radius, 3.535534f, 1e-3f);
    ExpectNear(rec[2].matrix.MultiplyPoint3x4({0, 0, 0}), {1, 0, 3}, "circle centre");
    EXPECT_EQ(rec[2].matrix.MultiplyVector({0, 1, 0}).y, 0); // flattened onto the ground

    // Height triangle: camera to ground, pivot to ground, pivot across to above the camera's ground point.
    for (size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(rec[i].shape, GizmoShape::Line);
        EXPECT_EQ(rec[i].color, HSVToRGB(0.3f, 1, 1));
        EXPECT_EQ(rec[i].matrix, Mat4::Identity());
    }
    ExpectNear(rec[3].a, cp, "camera line start");
    ExpectNear(rec[3].b, {cp.x, 0, cp.z}, "camera line end");
    ExpectNear(rec[4].a, pivot, "pivot line start");
    ExpectNear(rec[4].b, {1, 0, 3}, "pivot line end");
    ExpectNear(rec[5].a, pivot, "cross line start");
    ExpectNear(rec[5].b, {cp.x, 2, cp.z}, "cross line end");
}

TEST_F(Gizmos, BelowGroundTheTriangleTurnsRedAndTheChaseIsDrawnOnlyWhilePlaying) {
    SceneObject* car = world.CreateObject("Car");
    Build([&](Quelt_CamRig& r) {
        r.isSetup = true;
        r.TargetPosTarget = {0, -1, 0};
        r.DrawFrustrum = false;
        r.DrawCircle = false;
        r.ChaseTransform = car;
        r.ChaseDampener = 0.5f;
    });
    for (int i = 0; i < 60; ++i) {
        car->SetPosition({static_cast<float>(i) * 0.2f, -1, 0});
        Frame();
    }
    world.RunGizmoPass();
    auto rec = Gizmo::recorded();
    ASSERT_EQ(rec.size(), 6u);
    EXPECT_EQ(rec[0].color, HSVToRGB(0.3f, 1, 1));
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(rec[i].color, (Color{1, 0, 0, 1}));
    // The extra red line rises from the camera's ground point to the pivot's height.
    const Vec3 cp = cam->object().position();
    ExpectNear(rec[1].a, {cp.x, 0, cp.z}, "red line start");
    ExpectNear(rec[1].b, {cp.x, -1, cp.z}, "red line end");
    EXPECT_EQ(rec[4].shape, GizmoShape::Line);
    EXPECT_EQ(rec[4].color, rig->FollowGizmoColor);
    EXPECT_EQ(rec[4].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(rec[4].a, car->position());
    EXPECT_EQ(rec[4].b, rig->ChaseRotationTarget);
    EXPECT_EQ(rec[5].shape, GizmoShape::SolidSphere);
    EXPECT_EQ(rec[5].radius, 0.2f);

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

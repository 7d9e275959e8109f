#include "UI/Scripts/General/DragWindow.hpp"

#include "../../ui_fixture.hpp"
#include "engine/ui/canvas_scaler.hpp"
#include "support/screen_ui.hpp"

namespace vt {
namespace {

// A 200 x 100 window at (400, 300) (lower-left, canvas units = pixels) whose header is pressed.
struct Drag : UiTest {
    RectTransform* panel = nullptr;
    DragWindow* drag = nullptr;
    Drag() {
        DragWindow::WindowIsMoving = false;
        world.input.SetMousePresent(false);
    }
    DragWindow* Make(const std::string& name, Vec2 at, Vec2 size = {200, 100}) {
        RectTransform* p = Element(name, at, size);
        // Anchored at the centre first: the window re-anchors at its parent's lower-left corner.
        Vec3 w = p->position();
        p->SetAnchorMin({0.5f, 0.5f});
        p->SetAnchorMax({0.5f, 0.5f});
        // New anchors change what the stored offsets mean, so the saved position is written back
        // to keep the window where the caller asked for it.
        p->SetPosition(w);
        RectTransform* header = Element(name + "Header", {0, size.y - 20}, {size.x, 20}, &p->object());
        // The header needs a graphic for the pointer to hit; the component on it moves the panel,
        // not the header alone.
        header->object().AddComponent<Image>();
        auto* d = header->object().AddComponent<DragWindow>();
        d->panelToMove = p;
        return d;
    }
    Vec2 HeaderPoint(const RectTransform* p) const {
        Vec3 c = p->position();
        // The middle of the 20-unit header. For the window at (400, 300) the centre is (500, 350),
        // so the point is (500, 350 + 50 - 10) = (500, 390).
        return {c.x, c.y + p->size().y / 2 - 10};
    }
};

TEST_F(Drag, TheHeaderStaysUnderThePointerAtEveryCanvasScale) {
    // The canvas scales with the screen from a 1280 x 720 design; the window is laid out in
    // canvas units, so its pixels change with the screen, and a drag must follow the finger.
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    struct Case {
        int w, h;
        testing::Pointer pointer;
    };
    const Case cases[] = {
        {390, 844, testing::Pointer::Touch},   {640, 360, testing::Pointer::Touch},
        {720, 1280, testing::Pointer::Touch},  {1280, 720, testing::Pointer::Mouse},
        {1920, 1080, testing::Pointer::Mouse}, {2560, 1440, testing::Pointer::Touch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        world.screenWidth = c.w;
        world.screenHeight = c.h;
        sim.Step();
        drag = Make("Window", {100, 100});
        panel = drag->panelToMove.get();
        sim.Step();
        EXPECT_EQ(panel->anchorMin(), (Vec2{0, 0}));
        EXPECT_EQ(drag->_startPosition, (Vec2{200, 150})); // re-anchoring did not move it
        std::string header = "Canvas/Window/WindowHeader";
        Vec2 grip = testing::Centre(*testing::ScreenRectOf(world, header));
        Vec2 offset = grip - panel->position().xy();
        testing::DragControl(sim, header, {100, 0}, 5, c.pointer, false);
        EXPECT_TRUE(DragWindow::WindowIsMoving);
        // Before release, the point that was pressed is under the pointer.
        Vec2 pointer = world.input.pointerPosition();
        EXPECT_NEAR(pointer.x, grip.x + 100, 1e-3f);
        EXPECT_NEAR(panel->position().x + offset.x, pointer.x, 1e-2f);
        EXPECT_NEAR(panel->position().y + offset.y, pointer.y, 1e-2f);
        EXPECT_TRUE(testing::IsTopmostAtCentre(world, header));
        if (c.pointer == testing::Pointer::Touch)
            sim.Release(0);
        else
            sim.MouseButton(0, false);
        sim.Step();
        EXPECT_FALSE(DragWindow::WindowIsMoving);
        // No snapping by default: it stays where it was let go.
        EXPECT_NEAR(panel->anchoredPosition().x, 200 + 100 / canvas->GetComponent<Canvas>()->scaleFactor,
                    1e-2f);
        world.Destroy(&panel->object());
        sim.Step();
    }
}

// Near home is a twentieth of the canvas's diagonal: 110 units of this 1920 x 1080 one. A drop
// farther away stays where it was dropped.
TEST_F(Drag, ReleasingNearHomeSnapsBackWhenAsked) {
    struct Case {
        float pixels; // dragged to the right; canvas units are pixels here
        bool snaps;
    };
    for (Case c : {Case{20, true}, Case{109, true}, Case{112, false}, Case{400, false}}) {
        DragWindow* d = Make("W", {100, 100});
        d->snapsToOrigin = true;
        RectTransform* p = d->panelToMove.get();
        sim.Step();
        Vec2 home = d->_startPosition;
        Vec2 s = HeaderPoint(p);
        sim.Drag(s, s + Vec2{c.pixels, 0}, 4);
        sim.Step();
        if (c.snaps)
            EXPECT_EQ(p->anchoredPosition(), home) << c.pixels;
        else
            EXPECT_NEAR(p->anchoredPosition().x, home.x + c.pixels, 1e-2f) << c.pixels;
        world.Destroy(&p->object());
        sim.Step();
    }
}

TEST_F(Drag, ReleasedWindowsAreKeptThirtyUnitsInsideTheCanvas) {
    struct Case {
        Vec2 lowerLeft, size, wantLowerLeft;
    };
    // A window is moved only if an edge has crossed the canvas border, and then to 30 units inside
    // it. In the wide case the left edge goes from -100 to 30, which puts the right edge at 2030;
    // that one is then pulled to 1890, leaving the left edge at -110. The result depends on the
    // right edge being handled after the left.
    const Case cases[] = {
        {{-10, 500}, {200, 100}, {30, 500}},     // left edge at -10 moves right by 40
        {{500, -50}, {200, 100}, {500, 30}},     // bottom
        {{1800, 500}, {200, 100}, {1690, 500}},  // right edge ends at 1920 - 30
        {{500, 1000}, {200, 100}, {500, 950}},   // top edge ends at 1080 - 30
        {{-100, 500}, {2000, 100}, {-110, 500}}, // wider than the canvas: the right edge wins
        {{0, 0}, {200, 100}, {0, 0}},            // exactly on the border stays
    };
    for (const Case& c : cases) {
        DragWindow* d = Make("W", c.lowerLeft, c.size);
        RectTransform* p = d->panelToMove.get();
        sim.Step();
        d->MoveWindowBack();
        // offsetMin equals the lower-left corner here because the window has anchored itself at
        // its parent's lower-left corner in the frame above.
        EXPECT_NEAR(p->offsetMin().x, c.wantLowerLeft.x, 1e-3f) << c.lowerLeft.x << "," << c.lowerLeft.y;
        EXPECT_NEAR(p->offsetMin().y, c.wantLowerLeft.y, 1e-3f) << c.lowerLeft.x << "," << c.lowerLeft.y;
        world.Destroy(&p->object());
        sim.Step();
    }
}

TEST_F(Drag, AWindowOnASmallerScreenIsPlacedInsideTheCanvas) {
    // Laid out for 1920 x 1080 near the upper-right corner; then the screen turns to a phone's.
    DragWindow* d = Make("W", {1600, 900}, {300, 150});
    RectTransform* p = d->panelToMove.get();
    sim.Step();
    EXPECT_EQ(p->offsetMin(), (Vec2{1600, 900}));
    world.screenWidth = 390;
    world.screenHeight = 844;
    sim.Step(2);
    EXPECT_TRUE(testing::OnScreen(world, testing::ScreenRect(*p)));
    EXPECT_NEAR(p->offsetMax().x, 390 - 30, 1e-3f);
    EXPECT_NEAR(p->offsetMax().y, 844 - 30, 1e-3f);
    EXPECT_TRUE(testing::IsTopmostAtCentre(world, "Canvas/W/WHeader"));
}

TEST_F(Drag, AReleaseOnOneWindowEndsTheDragOfAnother) {
    DragWindow* a = Make("A", {100, 100});
    DragWindow* b = Make("B", {1000, 100});
    sim.Step();
    Vec2 s = HeaderPoint(a->panelToMove.get());
    sim.Drag(s, s + Vec2{50, 0}, 2, false);
    Vec2 before = a->panelToMove->anchoredPosition();
    // The release arrives at b while the finger on a is still down. It clears the shared flag, so
    // the later touch move must leave a where it was.
    b->HandlePointerUp({});
    EXPECT_FALSE(DragWindow::WindowIsMoving);
    sim.TouchMove(0, s + Vec2{150, 0});
    sim.Step(2);
    EXPECT_EQ(a->panelToMove->anchoredPosition(), before);
    EXPECT_TRUE(world.input.touchTrackingEnabled());
    // Both windows and the input module are disabled before touch tracking is expected to be off.
    a->SetEnabled(false);
    b->SetEnabled(false);
    world.FindFirst<UiInputModule>()->SetEnabled(false);
    EXPECT_FALSE(world.input.touchTrackingEnabled());
}

TEST_F(Drag, MissingSceneRequirementsAreReported) {
    // Changed before the first frame, because that is when the window looks for its canvas.
    canvas->tag = "Untagged";
    DragWindow* d = Make("W", {100, 100});
    d->panelToMove = nullptr;
    sim.Step();
    EXPECT_TRUE(Mentions(LogLevel::Error, "no \"MainCanvas\""));
    EXPECT_TRUE(Mentions(LogLevel::Error, "panelToMove is not set"));
    // With its references missing, a press must not set the shared flag.
    d->HandlePointerDown({});
    d->HandlePointerUp({});
    EXPECT_FALSE(DragWindow::WindowIsMoving);
}

} // namespace
} // namespace vt

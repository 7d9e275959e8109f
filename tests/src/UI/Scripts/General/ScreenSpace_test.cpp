#include "../../ui_fixture.hpp"
#include "UI/Scripts/General/CanvasTouchDetector.hpp"
#include "UI/Scripts/General/FollowObjectInScreenSpace.hpp"
#include "support/screen_ui.hpp"

namespace vt {
namespace {

struct Follow : UiTest {
    Camera* cam = nullptr;
    SceneObject* target = nullptr;
    RectTransform* label = nullptr;
    FollowObjectInScreenSpace* follower = nullptr;
    Follow() {
        SceneObject* c = world.CreateObject("Camera");
        // The tag marks this camera as the main one.
        c->tag = "MainCamera";
        cam = c->AddComponent<Camera>();
        target = world.CreateObject("Target");
        target->SetPosition({0, 0, 10});
        label = Element("Label", {0, 0}, {50, 20});
        follower = label->object().AddComponent<FollowObjectInScreenSpace>();
        follower->objectToFollow = target;
    }
};

TEST_F(Follow, TheLabelSitsOnTheObjectsScreenPointAndHidesWhileItIsBehind) {
    sim.Step();
    Vec3 p = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(label->position().x, p.x, 1e-3f);
    EXPECT_NEAR(label->position().y, p.y, 1e-3f);
    EXPECT_NEAR(label->position().x, 960, 1e-2f);

    const Rect shown = *testing::ScreenRectOf(world, "Canvas/Label");
    target->SetPosition({0, 0, -10}); // behind the camera: nothing of the label on screen
    sim.Step();
    Rect hidden = *testing::ScreenRectOf(world, "Canvas/Label");
    EXPECT_LT(hidden.width * hidden.height, 1) << "a label naming nothing";
    target->SetPosition({2, 1, 10});
    sim.Step();
    Rect back = *testing::ScreenRectOf(world, "Canvas/Label");
    EXPECT_NEAR(back.width, shown.width, 1e-3f);
    EXPECT_NEAR(back.height, shown.height, 1e-3f);
    Vec3 q = cam->WorldToScreenPoint({2, 1, 10});
    EXPECT_NEAR(label->position().x, q.x, 1e-3f);
    EXPECT_NEAR(label->position().z, q.z, 1e-3f);

    // A UI element: moved onto once, then back to following its object.
    RectTransform* anchor = Element("Anchor", {100, 100}, {10, 10});
    follower->SetTarget(&anchor->object());
    EXPECT_NEAR(label->position().x, 105, 1e-3f);
    EXPECT_EQ(follower->objectToFollow.get(), target);
    sim.Step();
    EXPECT_NEAR(label->position().x, q.x, 1e-3f);

    follower->SetTarget(nullptr);
    EXPECT_TRUE(Mentions(LogLevel::Warning, "SetTarget needs an object"));
}

TEST_F(Follow, AStillObjectCausesNoFurtherWrites) {
    sim.Step();
    // Nudge the label by less than the tolerance: the follower leaves it alone.
    Vec3 p = label->position();
    label->SetPosition(p + Vec3{0.000001f, 0, 0});
    Vec3 nudged = label->position();
    sim.Step(3);
    EXPECT_EQ(label->position(), nudged);
}

TEST_F(Follow, FingerOverUiCountsOnlyThisCanvasGraphics) {
    auto* detector = canvas->AddComponent<CanvasTouchDetector>();
    EXPECT_EQ(CanvasTouchDetector::Instance(), detector);
    Element("Panel", {0, 0}, {300, 300})->object().AddComponent<Image>();
    sim.Step();
    EXPECT_FALSE(detector->IsFingerOverUI()); // no finger
    sim.TouchDown(0, {100, 100});
    sim.Step();
    EXPECT_TRUE(detector->IsFingerOverUI());
    // The finger is still down but has left the 300 x 300 panel, so touching the screen alone does
    // not count as being over the UI.
    sim.TouchMove(0, {1000, 800});
    sim.Step();
    EXPECT_FALSE(detector->IsFingerOverUI());
}

} // namespace
} // namespace vt

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/scene_pointer.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

TEST(ColliderTest, RaysHitTheNearestShapeUnderTheObjectsTransform) {
    World world;
    // A box scaled and turned, a sphere behind it, and a box on another layer in front.
    SceneObject* boxObj = world.CreateObject("Box");
    // Placed at 5 with the ball at 10 and the front box at 2, so creation order differs from
    // distance order.
    boxObj->SetPosition({0, 0, 5});
    boxObj->SetRotation(Quat::Euler(0, 45, 0));
    boxObj->SetLocalScale({2, 1, 2});
    auto* box = boxObj->AddComponent<BoxCollider>();
    SceneObject* ballObj = world.CreateObject("Ball");
    ballObj->SetPosition({0, 0, 10});
    ballObj->AddComponent<SphereCollider>()->radius = 1;
    SceneObject* front = world.CreateObject("Front");
    front->SetPosition({0, 0, 2});
    front->layer = 3;
    front->AddComponent<BoxCollider>();

    RaycastHit hit;
    Ray ray{{0, 0, 0}, {0, 0, 2}}; // direction need not be unit length
    ASSERT_TRUE(Physics::Raycast(world, ray, hit));
    EXPECT_EQ(hit.object(), front);
    // Distance is in world units: the front face of the unit box lies at 2 - 0.5 = 1.5, although
    // the direction has length 2.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);

    // Clears bit 3 and leaves the other layers set, so the front box is skipped.
    int notLayer3 = ~(1 << 3);
    ASSERT_TRUE(Physics::Raycast(world, ray, hit, 100, notLayer3));
    EXPECT_EQ(hit.collider, box);
    // The turned 2 x 2 footprint: its corner points at the ray, sqrt(2) in front of the centre.
    EXPECT_NEAR(hit.distance, 5 - std::sqrt(2.0f), 1e-3f);
    // The ray meets the edge between two faces, so either face's normal is acceptable; it only has
    // to be unit length and face the ray.
    EXPECT_NEAR(hit.normal.Length(), 1, 1e-4f);
    EXPECT_LT(hit.normal.z, 0);

    box->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(world, ray, hit, 100, notLayer3));
    EXPECT_EQ(hit.object(), ballObj);
    EXPECT_NEAR(hit.distance, 9, 1e-4f);
    // The ball's surface is 9 away, beyond the limit of 8.5.
    EXPECT_FALSE(Physics::Raycast(world, ray, hit, 8.5f, notLayer3));

    // Misses, starts inside, and bad rays.
    EXPECT_FALSE(Physics::Raycast(world, {{0, 3, 0}, {0, 0, 1}}, hit));
    // Starts at the ball's centre: a shape is not hit from within.
    EXPECT_FALSE(Physics::Raycast(world, {{0, 0, 10}, {0, 0, 1}}, hit, 100, notLayer3));
    EXPECT_FALSE(Physics::Raycast(world, {{0, 0, 0}, {0, 0, 0}}, hit));
    EXPECT_FALSE(Physics::Raycast(world, {{NAN, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_FALSE(Physics::Raycast(world, ray, hit, NAN));
    ballObj->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(world, ray, hit, 100, notLayer3));
}

// Logs pointer events in order of arrival, with the button number appended to clicks, such as
// "click0".
struct Receiver : Component, PointerEnterHandler, PointerExitHandler, PointerClickHandler {
    std::vector<std::string> seen;
    void HandlePointerEnter(const PointerEvent&) override { seen.push_back("enter"); }
    void HandlePointerExit(const PointerEvent&) override { seen.push_back("exit"); }
    void HandlePointerClick(const PointerEvent& e) override {
        seen.push_back("click" + std::to_string(e.button));
    }
};

// A camera at the origin looking along +z at a receiver whose collider is on a child; 400 x 400
// pixels, so the centre of the screen is on the part.
struct PickerTest : ::testing::Test {
    World world;
    Receiver* part = nullptr;
    ScenePointerPicker* picker = nullptr;
    static constexpr Vec2 kOn{200, 200}, kOff{5, 5};
    void SetUp() override {
        world.screenWidth = world.screenHeight = 400;
        SceneObject* cam = world.CreateObject("Cam");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        picker = cam->AddComponent<ScenePointerPicker>();
        SceneObject* p = world.CreateObject("Part");
        p->SetPosition({0, 0, 5});
        part = p->AddComponent<Receiver>();
        world.CreateObject("Shape", p)->AddComponent<BoxCollider>();
        world.Step(0.02f);
    }
    // Runs one whole frame around the given input.
    template <class F> void Frame(F&& feed) {
        world.input.BeginFrame();
        feed(world.input);
        world.Step(0.02f);
    }
    // Press and release go into separate frames, and the move is fed before the button so that the
    // button change happens at the new position.
    void MouseClick(Vec2 down, Vec2 up, int button = 0) {
        Frame([&](Input& in) {
            in.FeedMouseMove(down);
            in.FeedMouseButton(button, true);
        });
        Frame([&](Input& in) {
            in.FeedMouseMove(up);
            in.FeedMouseButton(button, false);
        });
    }
};

TEST_F(PickerTest, MouseHoversAndClicksWithEachButtonButADragIsNoClick) {
    Frame([](Input& in) { in.FeedMouseMove(kOn); });
    // A frame with the mouse at rest must not add a second enter.
    Frame([](Input&) {});
    EXPECT_EQ(part->seen, (std::vector<std::string>{"enter"}));
    // The ray hits the child "Shape", yet the object reported is the parent that holds the
    // receiver.
    EXPECT_EQ(picker->hovered(), &part->object());
    MouseClick(kOn, kOn, 0);
    MouseClick(kOn, kOn, 1);
    MouseClick(kOn, kOn, 2);
    MouseClick(kOn, kOn + Vec2{30, 0}, 0); // dragged, still on the part
    MouseClick(kOff, kOn, 0);              // pressed beside it
    Frame([](Input& in) { in.FeedMouseMove(kOff); });
    // The drag adds nothing. Pressing at kOff gives the first exit, returning to release gives
    // enter without a click, and the last move gives the final exit.
    EXPECT_EQ(part->seen,
              (std::vector<std::string>{"enter", "click0", "click1", "click2", "exit", "enter", "exit"}));
}

TEST_F(PickerTest, TapsClickAndTheUiOrADisabledPickerBlocks) {
    // A finger has no resting position: the touch brings enter, lifting it brings the click, and
    // exit follows without any move.
    Frame([](Input& in) { in.FeedTouch(1, TouchPhase::Began, kOn); });
    Frame([](Input& in) { in.FeedTouch(1, TouchPhase::Ended, kOn); });
    Frame([](Input&) {});
    EXPECT_EQ(part->seen, (std::vector<std::string>{"enter", "click0", "exit"}));
    part->seen.clear();

    // This query claims each screen position for the UI, which suppresses enter as well as click.
    int q = world.eventSystem.AddQuery([](Vec2) { return true; });
    Frame([](Input& in) { in.FeedTouch(2, TouchPhase::Began, kOn); });
    Frame([](Input& in) { in.FeedTouch(2, TouchPhase::Ended, kOn); });
    EXPECT_TRUE(part->seen.empty());
    world.eventSystem.RemoveQuery(q);

    Frame([](Input& in) { in.FeedMouseMove(kOn); });
    picker->SetEnabled(false);
    // No frame ran since the picker was disabled, so exit is sent from the disabling itself.
    EXPECT_EQ(part->seen, (std::vector<std::string>{"enter", "exit"}));
    // A receiver destroyed while hovered gets nothing more, and nothing crashes.
    picker->SetEnabled(true);
    // Brings the hover back first; without it the destroy below would not meet a hovered receiver.
    Frame([](Input&) {});
    world.Destroy(&part->object());
    Frame([](Input& in) { in.FeedMouseMove(kOff); });
}

TEST_F(PickerTest, HoverFollowsTheSceneUnderAStillPointer) {
    // Each step changes the scene under a pointer that stays at the centre of the screen; the
    // hover must follow, whatever the picker read the frame before.
    SceneObject* p = &part->object();
    SceneObject* shape = p->child(0);
    SceneObject* aside = world.CreateObject("Aside");
    aside->AddComponent<Receiver>();
    aside->SetPosition({4, 0, 5});
    SceneObject* other = world.CreateObject("Other");
    other->SetPosition({0, 0, 3});
    SceneObject* inFront = world.CreateObject("InFront", other);
    struct Step {
        const char* what;
        std::function<void()> change;
        SceneObject* hovered;
    };
    const Step steps[] = {
        {"still", [] {}, p},
        {"the part moves away",
         [&] {
             p->SetLocalPosition({3, 0, 5});
         },
         nullptr},
        {"and back",
         [&] {
             p->SetLocalPosition({0, 0, 5});
         },
         p},
        // Off the pivot, a quarter turn of the part brings the shape onto the ray, 2 in front.
        {"the shape moves off the pivot",
         [&] {
             shape->SetLocalPosition({2, 0, 0});
         },
         nullptr},
        {"the part turns", [&] { p->SetLocalRotation(Quat::Euler(0, 90, 0)); }, p},
        {"the part turns back", [&] { p->SetLocalRotation({}); }, nullptr},
        {"the shape comes back to the pivot",
         [&] {
             shape->SetLocalPosition({0, 0, 0});
         },
         p},
        {"the shape is moved under an object aside", [&] { shape->SetParent(aside, false); }, nullptr},
        {"the object aside comes under the pointer",
         [&] {
             aside->SetPosition({0, 0, 5});
         },
         aside},
        {"the object aside goes away again",
         [&] {
             aside->SetPosition({4, 0, 5});
         },
         nullptr},
        {"the shape goes back to the part", [&] { shape->SetParent(p, false); }, p},
        {"the part is deactivated", [&] { p->SetActive(false); }, nullptr},
        {"and activated", [&] { p->SetActive(true); }, p},
        {"a receiver with a collider appears in front",
         [&] {
             inFront->AddComponent<Receiver>();
             inFront->AddComponent<SphereCollider>();
         },
         inFront},
        {"the object holding it is deactivated", [&] { other->SetActive(false); }, p},
        {"and activated", [&] { other->SetActive(true); }, inFront},
        {"and destroyed", [&] { world.Destroy(other); }, p},
    };
    Frame([](Input& in) { in.FeedMouseMove(kOn); });
    for (const Step& s : steps) {
        s.change();
        Frame([](Input&) {});
        EXPECT_EQ(picker->hovered(), s.hovered) << s.what;
    }
}

} // namespace
} // namespace vt

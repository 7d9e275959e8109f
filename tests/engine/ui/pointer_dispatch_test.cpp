#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/sim_input.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/raycaster.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_input.hpp"

namespace vt {
namespace {

// Writes every notification it receives as "<object>:<kind>".
struct Recorder : Component,
                  PointerEnterHandler,
                  PointerExitHandler,
                  PointerDownHandler,
                  PointerUpHandler,
                  PointerClickHandler,
                  BeginDragHandler,
                  DragHandler,
                  EndDragHandler,
                  ScrollHandler {
    // Points to the fixture's log. Add dereferences it, so Record sets it as soon as the component
    // is created.
    std::vector<std::string>* log = nullptr;
    void Add(const char* kind) { log->push_back(object().name + ":" + kind); }
    void HandlePointerEnter(const PointerEvent&) override { Add("enter"); }
    void HandlePointerExit(const PointerEvent&) override { Add("exit"); }
    void HandlePointerDown(const PointerEvent&) override { Add("down"); }
    void HandlePointerUp(const PointerEvent&) override { Add("up"); }
    void HandlePointerClick(const PointerEvent&) override { Add("click"); }
    void HandleBeginDrag(const PointerEvent&) override { Add("begin-drag"); }
    void HandleDrag(const PointerEvent&) override { Add("drag"); }
    void HandleEndDrag(const PointerEvent&) override { Add("end-drag"); }
    void HandleScroll(const PointerEvent&) override { Add("scroll"); }
};

struct Ui : ::testing::Test {
    World world;
    // Declared after world because members are constructed in this order and sim is given the
    // world.
    SimInput sim{world};
    SceneObject* canvas = nullptr;
    std::vector<std::string> log;
    void SetUp() override {
        world.screenWidth = 800;
        world.screenHeight = 600;
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
        world.CreateObject("Events")->AddComponent<UiInputModule>();
    }
    // An image with its lower-left corner at `at` (pixels), under `parent`.
    SceneObject* Box(const char* name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = world.CreateObject(name, parent ? parent : canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        // The position is that of the pivot in the middle, hence the half sizes: a box at {100,
        // 100} of size {100, 100} is put at {150, 150}.
        rt->SetPosition({at.x + size.x / 2, at.y + size.y / 2, 0});
        o->AddComponent<Image>();
        return o;
    }
    Recorder* Record(SceneObject* o) {
        auto* r = o->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
};

TEST_F(Ui, MouseClickRunsEnterDownUpClickAndTheTopmostElementWins) {
    // Back is created first and so lies underneath. At {150, 150} both boxes are under the
    // pointer, at {50, 50} only Back, at {700, 500} neither.
    SceneObject* back = Box("Back", {0, 0}, {400, 400});
    SceneObject* front = Box("Front", {100, 100}, {100, 100});
    Record(back);
    Record(front);
    sim.MouseMove({150, 150});
    sim.Step();
    sim.MouseButton(0, true);
    sim.Step();
    sim.MouseButton(0, false);
    sim.Step();
    sim.MouseMove({50, 50});
    sim.Step();
    sim.MouseMove({700, 500});
    sim.Step();
    // Front lies inside Back on screen but not in the hierarchy: moving from one to the other
    // exits one and enters the other.
    std::vector<std::string> want = {"Front:enter", "Front:down", "Front:up", "Front:click",
                                     "Front:exit",  "Back:enter", "Back:exit"};
    EXPECT_EQ(log, want);
    // The clicked element stays selected after the pointer has moved off it.
    EXPECT_EQ(world.eventSystem.currentSelected.get(), front);
    EXPECT_TRUE(world.eventSystem.IsOverUI({150, 150}));
    EXPECT_FALSE(world.eventSystem.IsOverUI({700, 500}));
}

TEST_F(Ui, APressAndReleaseWithinOneFrameIsAClickByMouseAndByTouch) {
    Record(Box("Button", {100, 100}, {100, 100}));
    sim.MouseMove({150, 150});
    sim.Step();
    log.clear();
    sim.MouseButton(0, true);
    sim.MouseButton(0, false);
    sim.Step();
    std::vector<std::string> want = {"Button:down", "Button:up", "Button:click"};
    EXPECT_EQ(log, want);

    world.input.SetMousePresent(false);
    sim.Step();
    log.clear();
    sim.TouchDown(0, {160, 160});
    sim.TouchUp(0);
    sim.Step();
    want = {"Button:enter", "Button:down", "Button:up", "Button:click", "Button:exit"};
    EXPECT_EQ(log, want);
}

TEST_F(Ui, NotificationsBubbleToTheFirstObjectWithAReceiverAndReleasingElsewhereDoesNotClick) {
    // The label covers x 120 to 170 and y 120 to 140, inside the button, so {130, 130} lies on
    // both. The label has no handlers, and its notifications go up to the button.
    SceneObject* button = Box("Button", {100, 100}, {200, 100});
    SceneObject* label = Box("Label", {120, 120}, {50, 20}, button);
    (void)label;
    Record(button);
    sim.MouseMove({130, 130}); // over the label
    sim.Step();
    sim.MouseButton(0, true);
    sim.Step();
    // Move and release go into the same frame, so the exit, the whole drag and the release are
    // reported by one Step.
    sim.MouseMove({500, 500});
    sim.MouseButton(0, false);
    sim.Step();
    // Entering the label enters its parent too; leaving both exits the button once. The button
    // takes its own drag, so the release elsewhere ends the drag without a click.
    std::vector<std::string> want = {"Button:enter", "Button:down", "Button:exit",    "Button:begin-drag",
                                     "Button:drag",  "Button:up",   "Button:end-drag"};
    EXPECT_EQ(log, want);
}

TEST_F(Ui, TouchDragPassesTheThresholdAndTakesThePointerFromThePressedElement) {
    // With no mouse present, the touch is the only pointer that can write to the log.
    world.input.SetMousePresent(false);
    SceneObject* list = Box("List", {0, 0}, {400, 400});
    SceneObject* item = Box("Item", {50, 50}, {100, 100}, list);
    Record(list);
    // The item only knows clicks; the list takes drags.
    struct ClickOnly : Component, PointerClickHandler, PointerUpHandler, PointerDownHandler {
        std::vector<std::string>* log = nullptr;
        void HandlePointerClick(const PointerEvent&) override { log->push_back("Item:click"); }
        void HandlePointerDown(const PointerEvent&) override { log->push_back("Item:down"); }
        void HandlePointerUp(const PointerEvent&) override { log->push_back("Item:up"); }
    };
    item->AddComponent<ClickOnly>()->log = &log;
    // Runs its own frames, so no Step follows. The finger moves 60 pixels, past the drag
    // threshold; when List takes the drag, Item gets its up at once, long before the finger lifts,
    // and no click.
    sim.Drag({100, 100}, {100, 160}, 6);
    std::vector<std::string> want = {"List:enter", "Item:down", "List:begin-drag", "Item:up"};
    // Guards the slice and the index from the end used below. The number of drag entries in
    // between is left open, with at least four required.
    ASSERT_GE(log.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4), want);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Item:click"), 0);
    EXPECT_GE(std::count(log.begin(), log.end(), "List:drag"), 4);
    EXPECT_EQ(log[log.size() - 2], "List:end-drag");
    // A lifted touch no longer hovers over anything, so the exit follows the end of the drag.
    EXPECT_EQ(log.back(), "List:exit");

    // A short tap clicks.
    log.clear();
    // Two pixels stay below the threshold, so press and release still count as a click.
    sim.Drag({100, 100}, {102, 100}, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Item:click"), 1);
}

TEST_F(Ui, HiddenAndNonBlockingElementsLetThePointerThrough) {
    SceneObject* back = Box("Back", {0, 0}, {400, 400});
    SceneObject* front = Box("Front", {0, 0}, {400, 400});
    Record(back);
    Record(front);
    // RaycastTop works on the current state, so each change below shows without a frame being run.
    EXPECT_EQ(world.FindFirst<UiInputModule>()->RaycastTop({10, 10}), front);
    auto* group = front->AddComponent<PanelGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(world.FindFirst<UiInputModule>()->RaycastTop({10, 10}), back);
    // Turned back on so that only the disabled image can explain the next result.
    group->blocksRaycasts = true;
    front->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(world.FindFirst<UiInputModule>()->RaycastTop({10, 10}), back);
    back->SetActive(false);
    EXPECT_EQ(world.FindFirst<UiInputModule>()->RaycastTop({10, 10}), nullptr);
    EXPECT_FALSE(world.eventSystem.IsOverUI({10, 10}));
}

TEST_F(Ui, TheOverUiAnswerFollowsElementsUnderAStillPointer) {
    // The mouse stays at (325, 325) while elements move, appear and go; the scene behind asks
    // every frame whether the pointer is over the UI.
    SceneObject* panel = Box("Panel", {0, 0}, {400, 400});
    SceneObject* button = Box("Button", {300, 300}, {50, 50}, panel);
    panel->GetComponent<Image>()->raycastTarget = false;
    SceneObject* elsewhere = Box("Elsewhere", {500, 0}, {200, 200});
    elsewhere->GetComponent<Image>()->raycastTarget = false;
    // Fills a frame that is right of the pointer.
    SceneObject* frame = Box("Frame", {600, 300}, {50, 50});
    frame->GetComponent<Image>()->raycastTarget = false;
    auto* fill = Box("Fill", {600, 300}, {50, 50}, frame)->GetComponent<RectTransform>();
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({1, 1});
    fill->SetSizeDelta({0, 0});
    fill->SetAnchoredPosition({0, 0});
    SceneObject* plain = world.CreateObject("Plain", canvas);
    plain->AddComponent<RectTransform>()->SetSizeDelta({10, 10});
    plain->GetComponent<RectTransform>()->SetPosition({325, 325, 0});
    auto moveBy = [](SceneObject* o, Vec2 d) {
        auto* rt = o->GetComponent<RectTransform>();
        rt->SetAnchoredPosition(rt->anchoredPosition() + d);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool over;
    };
    const Step steps[] = {
        {"still", [] {}, true},
        {"the panel moves",
         [&] {
             moveBy(panel, {200, 0});
         },
         false},
        {"and back",
         [&] {
             moveBy(panel, {-200, 0});
         },
         true},
        {"the panel is moved through its object",
         [&] {
             panel->SetLocalPosition({600, 500, 0});
         },
         false},
        {"and placed back",
         [&] {
             panel->GetComponent<RectTransform>()->SetPosition({200, 200, 0});
         },
         true},
        {"the button is hidden", [&] { button->SetActive(false); }, false},
        {"and shown", [&] { button->SetActive(true); }, true},
        {"its panel is hidden", [&] { panel->SetActive(false); }, false},
        {"and shown", [&] { panel->SetActive(true); }, true},
        {"the button moves to a panel elsewhere", [&] { button->SetParent(elsewhere, false); }, false},
        {"and back", [&] { button->SetParent(panel, false); }, true},
        {"the button goes", [&] { world.Destroy(button); }, false},
        {"a stretched element's frame grows under the pointer",
         [&] {
             frame->GetComponent<RectTransform>()->SetSizeDelta({700, 50});
         },
         true},
        {"and shrinks",
         [&] {
             frame->GetComponent<RectTransform>()->SetSizeDelta({50, 50});
         },
         false},
        {"an element without a graphic gets an image", [&] { plain->AddComponent<Image>(); }, true},
    };
    sim.MouseMove({325, 325});
    sim.Step();
    for (const Step& s : steps) {
        s.change();
        sim.Step();
        EXPECT_EQ(world.eventSystem.IsDefaultPointerOverUI(world.input), s.over) << s.what;
    }
}

TEST_F(Ui, TogglesAndButtonsAnswerClicksUnlessAGroupMakesThemNonInteractable) {
    SceneObject* t = Box("Toggle", {0, 0}, {100, 100});
    auto* toggle = t->AddComponent<Toggle>();
    SceneObject* b = Box("Button", {200, 0}, {100, 100});
    auto* button = b->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&](const Json&) { ++clicks; });
    // Press and release need a frame each to be seen as two events. The move shares the frame with
    // the press, which already has to land at p.
    auto click = [&](Vec2 p) {
        sim.MouseMove(p);
        sim.MouseButton(0, true);
        sim.Step();
        sim.MouseButton(0, false);
        sim.Step();
    };
    click({50, 50});
    EXPECT_TRUE(toggle->isOn);
    click({250, 50});
    EXPECT_EQ(clicks, 1);
    // The group sits on the button's own object and blocks the click there, although the button's
    // own interactable flag is left alone.
    b->AddComponent<PanelGroup>()->interactable = false;
    click({250, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Ui, ScrollViewClampsOrSpringsBackAtItsEdges) {
    // The view's own image is what the pointer hits at {100, 100}, since the content has no
    // graphic until the draw list is built.
    SceneObject* view = Box("View", {0, 0}, {200, 200});
    view->AddComponent<RectMask>();
    SceneObject* content = world.CreateObject("Content", view);
    auto* crt = content->AddComponent<RectTransform>();
    // With anchors and pivot at the top left, anchoredPosition.y is 0 when the content's top meets
    // the view's top, and a positive y moves the content up. Heights of 600 and 200 leave 400
    // units to scroll.
    crt->SetAnchorMin({0, 1});
    crt->SetAnchorMax({0, 1});
    crt->SetPivot({0, 1});
    crt->SetSizeDelta({200, 600});
    auto* scroll = view->AddComponent<ScrollView>();
    scroll->content = crt;
    scroll->movementType = ScrollView::MovementType::Clamped;
    sim.MouseMove({100, 100});
    sim.Wheel(-3); // toward the user: further down the list
    sim.Step();
    // Three wheel units give 60, so one is worth 20.
    EXPECT_FLOAT_EQ(crt->anchoredPosition().y, 60);
    sim.Wheel(10); // back past the top stops at the top
    sim.Step();
    // At 20 for each wheel unit this would reach 60 - 200 = -140; Clamped holds it at 0.
    EXPECT_FLOAT_EQ(crt->anchoredPosition().y, 0);

    scroll->movementType = ScrollView::MovementType::Elastic;
    sim.Wheel(2);
    sim.Step();
    EXPECT_LT(crt->anchoredPosition().y, 0); // past the edge for a moment
    // Sixty frames give the spring time to pull the content back to the edge, which is checked
    // with a tolerance.
    sim.Step(60);
    EXPECT_NEAR(crt->anchoredPosition().y, 0, 0.01f);

    // The draw list clips the content to the view.
    UiDrawList list;
    content->AddComponent<Image>();
    list.Build(world);
    // Without this flag the loop would also pass if the content had no draw item at all.
    bool found = false;
    for (const UiDrawItem& i : list.items())
        if (i.object == content) {
            found = true;
            EXPECT_TRUE(i.clipped);
            EXPECT_EQ(i.clip, (Rect{0, 0, 200, 200}));
        }
    EXPECT_TRUE(found);
}

TEST_F(Ui, DrawListIsBackToFrontWithGroupAlphaAndSkipsWhatIsNotShown) {
    SceneObject* panel = Box("Panel", {0, 0}, {100, 100});
    panel->GetComponent<Image>()->sprite = Sprite("panel.png");
    panel->AddComponent<PanelGroup>()->alpha = 0.5f;
    SceneObject* label = world.CreateObject("Label", panel);
    label->AddComponent<RectTransform>();
    auto* text = label->AddComponent<Text>();
    text->text = "Hi";
    text->color = {1, 0, 0, 0.5f};
    SceneObject* off = Box("Off", {0, 0}, {10, 10});
    off->GetComponent<Image>()->SetEnabled(false);
    Box("Clear", {0, 0}, {10, 10})->GetComponent<Image>()->color = Color::Clear();

    UiDrawList list;
    list.Build(world);
    // Off has a disabled image and Clear a fully transparent one, so only the panel's image and
    // the label's text remain, parent before child.
    ASSERT_EQ(list.items().size(), 2u);
    const UiDrawItem& a = list.items()[0];
    EXPECT_EQ(a.kind, UiDrawItem::Kind::Image);
    EXPECT_EQ(a.sprite->name, "panel.png");
    EXPECT_FLOAT_EQ(a.color.a, 0.5f);
    // Corner 0 is the lower left and corner 2 the one diagonally opposite.
    EXPECT_EQ(a.corners[0], (Vec2{0, 0}));
    EXPECT_EQ(a.corners[2], (Vec2{100, 100}));
    const UiDrawItem& b = list.items()[1];
    EXPECT_EQ(b.kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(*b.text, "Hi");
    // 0.5 from the text's own colour times 0.5 from the group on its parent.
    EXPECT_FLOAT_EQ(b.color.a, 0.25f);
}

} // namespace
} // namespace vt

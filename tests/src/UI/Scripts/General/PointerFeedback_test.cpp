/*
 * Checks the small visual reactions of UI elements: buttons that grow under the pointer, toggles
 * that change colour, spinners, and scroll views that switch their movement type. The tests build
 * an element, feed it pointer input through the simulator and look at it after a number of frames.
 * A frame lasts 0.05 s, which is how frame counts turn into animation times.
 */
#include "../../ui_fixture.hpp"
#include "UI/Scripts/General/ButtonBehavior.hpp"
#include "UI/Scripts/General/Rotate2D.hpp"
#include "UI/Scripts/General/ScrollRectBehavior.hpp"
#include "UI/Scripts/General/ToggleBehavior.hpp"
#include "engine/ui/text.hpp"

namespace vt {
namespace {

using Feedback = UiTest;

TEST_F(Feedback, HoverGrowsAButtonLinearlyAndLeavingShrinksItFromWhereItIs) {
    RectTransform* b = Element("Button", {100, 100}, {200, 80});
    b->object().AddComponent<Image>();
    auto* behavior = b->object().AddComponent<ButtonBehavior>();
    behavior->targetGraphics = b;
    // The pointer starts outside the button, so the next move is a real entry.
    sim.MouseMove({900, 900});
    sim.Step();
    sim.MouseMove({200, 140}); // enters in this frame
    sim.Step();
    sim.Step(5); // 0.25 s
    EXPECT_NEAR(b->object().localScale().x, 1.05f, 1e-4f);
    sim.MouseMove({900, 900});
    sim.Step();
    float from = b->object().localScale().x;
    // The way back takes ten frames, or 0.5 s: after nine the button is still larger than normal,
    // after the tenth it is exactly 1.
    sim.Step(9);
    EXPECT_GT(b->object().localScale().x, 1);
    sim.Step();
    EXPECT_EQ(b->object().localScale(), (Vec3{1, 1, 1}));
    EXPECT_NEAR(from, 1.05f, 1e-4f); // the way back starts where the way out stood
}

TEST_F(Feedback, ToggleHighlightFollowsTheToggleAndDisablingSilencesIt) {
    SceneObject* o = world.CreateObject("Toggle", canvas);
    // Kept inactive until the references and colours are set, because the behavior applies its
    // colour as soon as the object becomes active.
    o->SetActive(false);
    auto* toggle = o->AddComponent<Toggle>();
    auto* label = world.CreateObject("Label", o)->AddComponent<Text>();
    auto* image = o->AddComponent<Image>();
    auto* behavior = o->AddComponent<ToggleBehavior>();
    behavior->normalColor = Color::Black();
    behavior->highlightColor = Color::Yellow();
    behavior->text = label;
    behavior->image = image;
    int listened = 0;
    toggle->AddListener([&](bool) { ++listened; });
    o->SetActive(true);
    EXPECT_EQ(label->color, Color::Black());
    toggle->Click();
    EXPECT_EQ(label->color, Color::Yellow());
    EXPECT_EQ(image->color, Color::Yellow());
    // False changes nothing. True restores the normal colour and switches the toggle off without
    // telling its listeners, so the count stays at the one real click.
    behavior->DisableHighlight(false);
    EXPECT_EQ(label->color, Color::Yellow());
    behavior->DisableHighlight(true);
    EXPECT_EQ(label->color, Color::Black());
    EXPECT_FALSE(toggle->isOn);
    EXPECT_EQ(listened, 1);

    // No toggle on its object: a warning and the off colour.
    SceneObject* lone = world.CreateObject("Lone", canvas);
    lone->SetActive(false);
    auto* lb = lone->AddComponent<ToggleBehavior>();
    lb->normalColor = Color::Green();
    lb->image = lone->AddComponent<Image>();
    lone->SetActive(true);
    EXPECT_EQ(lb->image->color, Color::Green());
    EXPECT_TRUE(Mentions(LogLevel::Warning, "no toggle on its object"));
}

TEST_F(Feedback, SpinnersTurnInUnscaledTime) {
    for (float speed : {50.0f, -50.0f}) {
        SceneObject* o = &Element("Spinner", {0, 0}, {10, 10})->object();
        o->AddComponent<Rotate2D>()->rotationSpeed = speed;
        // With scaled time stopped, a spinner that used it would not turn at all.
        world.time.timeScale = 0;
        sim.Step();
        Quat before = o->localRotation();
        sim.Step(20); // 1 s
        world.time.timeScale = 1;
        // The turn since then, signed about z.
        float z = (before.Inverse() * o->localRotation()).EulerAngles().z;
        // Euler angles come back between 0 and 360, so a turn of -50 degrees reads as 310 and is
        // brought back to -50.
        if (z > 180) z -= 360;
        EXPECT_NEAR(z, speed, 1e-2f) << speed;
        world.Destroy(o);
        sim.Step();
    }
}

TEST_F(Feedback, WheelClampsAScrollViewAndADragMakesItElasticAgain) {
    RectTransform* view = Element("View", {0, 0}, {400, 400});
    view->object().AddComponent<Image>();
    // Content twice as high as its view, with the tops aligned, leaves 400 units to scroll.
    RectTransform* content = Element("Content", {0, -400}, {400, 800}, &view->object());
    auto* scroll = view->object().AddComponent<ScrollView>();
    scroll->content = content;
    view->object().AddComponent<ScrollRectBehavior>();
    sim.MouseMove({200, 200});
    sim.Step();
    sim.Wheel(-1);
    sim.Step();
    EXPECT_EQ(scroll->movementType, ScrollView::MovementType::Clamped);
    sim.MouseDrag(0, {200, 200}, {200, 260}, 4);
    EXPECT_EQ(scroll->movementType, ScrollView::MovementType::Elastic);
    // A type other than the clamped and elastic pair is the scene's own choice; neither the wheel
    // nor a drag may replace it.
    scroll->movementType = ScrollView::MovementType::Unrestricted;
    sim.Wheel(-1);
    sim.Step();
    sim.MouseDrag(0, {200, 200}, {200, 260}, 4);
    EXPECT_EQ(scroll->movementType, ScrollView::MovementType::Unrestricted);
}

} // namespace
} // namespace vt

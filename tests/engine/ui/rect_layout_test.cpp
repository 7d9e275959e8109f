#include <gtest/gtest.h>

#include "engine/scene/world.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace vt {
namespace {

struct CanvasFixture : ::testing::Test {
    World world;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    void SetUp() override {
        world.screenWidth = 1920;
        world.screenHeight = 1080;
        canvasObject = world.CreateObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
    }
    RectTransform* Element(const char* name, SceneObject* parent, Vec2 size) {
        SceneObject* o = world.CreateObject(name, parent ? parent : canvasObject);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        return rt;
    }
};

TEST_F(CanvasFixture, CanvasCoversTheScreenInCanvasUnitsAndElementsSitOnTheirScreenPixels) {
    canvas->scaleFactor = 2;
    canvas->UpdateScreen();
    RectTransform* root = canvas->rectTransform();
    EXPECT_EQ(root->size(), (Vec2{960, 540}));
    RectTransform* panel = Element("Panel", nullptr, {100, 50});
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({0, 0});
    panel->SetPivot({0, 0});
    panel->SetAnchoredPosition({10, 20});
    // Canvas units are 2 pixels.
    EXPECT_NEAR(panel->position().x, 20, 1e-3f);
    EXPECT_NEAR(panel->position().y, 40, 1e-3f);
    EXPECT_TRUE(panel->ContainsWorldPoint({21, 41}));
    EXPECT_TRUE(panel->ContainsWorldPoint({219, 139}));
    EXPECT_FALSE(panel->ContainsWorldPoint({19, 41}));

    // A new screen size keeps anchored positions and moves the pixels.
    world.screenWidth = 1280;
    world.screenHeight = 720;
    canvas->scaleFactor = 1;
    canvas->UpdateScreen();
    EXPECT_EQ(panel->anchoredPosition(), (Vec2{10, 20}));
    EXPECT_NEAR(panel->position().x, 10, 1e-3f);
}

TEST_F(CanvasFixture, StretchedAnchorsFollowTheParentAndOffsetsDescribeTheCorners) {
    RectTransform* parent = Element("Parent", nullptr, {400, 200});
    RectTransform* child = Element("Child", &parent->object(), {-20, -20});
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({1, 1});
    EXPECT_EQ(child->size(), (Vec2{380, 180}));
    parent->SetSize({600, 200});
    EXPECT_EQ(child->size(), (Vec2{580, 180}));
    EXPECT_EQ(child->offsetMin(), (Vec2{10, 10}));
    EXPECT_EQ(child->offsetMax(), (Vec2{-10, -10}));

    // Setting the size works whatever the anchors.
    child->SetSize({100, 50});
    EXPECT_EQ(child->size(), (Vec2{100, 50}));

    // Moving the object directly is read back as an anchored position.
    RectTransform* label = Element("Label", nullptr, {10, 10});
    label->SetPosition({960 + 30, 540 - 5, 0});
    EXPECT_EQ(label->anchoredPosition(), (Vec2{30, -5}));
}

TEST_F(CanvasFixture, VerticalGroupStacksChildrenAndFitterTakesThePreferredHeight) {
    RectTransform* list = Element("List", nullptr, {300, 10});
    auto* group = list->object().AddComponent<VerticalLayoutGroup>();
    group->paddingTop = 5;
    group->paddingBottom = 5;
    group->spacing = 10;
    list->object().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    RectTransform* a = Element("A", &list->object(), {300, 40});
    RectTransform* b = Element("B", &list->object(), {300, 60});
    RectTransform* hidden = Element("Hidden", &list->object(), {300, 999});
    hidden->object().SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    EXPECT_FLOAT_EQ(list->size().y, 5 + 40 + 10 + 60 + 5);
    // Placed from the top-left corner, pivots in the middle.
    EXPECT_EQ(a->anchoredPosition(), (Vec2{150, -25}));
    EXPECT_EQ(b->anchoredPosition(), (Vec2{150, -(5 + 40 + 10 + 30)}));

    // A child that grows pushes the next one down at the next layout.
    a->SetHeight(100);
    LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    EXPECT_FLOAT_EQ(b->anchoredPosition().y, -(5 + 100 + 10 + 30));
    EXPECT_FLOAT_EQ(list->size().y, 5 + 100 + 10 + 60 + 5);

    // A group controlling child heights uses their preferred heights (a text here).
    group->childControlHeight = true;
    auto* text = a->object().AddComponent<Text>();
    text->fontSize = 10;
    text->text = "one two";
    LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    EXPECT_FLOAT_EQ(a->size().y, Text::Measure("one two", 10, 300).y);
    EXPECT_FLOAT_EQ(b->size().y, 0); // no content, no preferred height
}

TEST(TextMetrics, DefaultMetricWrapsAtSpacesAndTheHookReplacesIt) {
    struct Case {
        const char* text;
        float wrap;
        Vec2 size;
    };
    // Font size 10: 5 units per character, 12 per line.
    const Case cases[] = {
        {"", 100, {0, 0}},
        {"hello", 0, {25, 12}},
        {"hello world", 0, {55, 12}},
        {"hello world", 30, {25, 24}}, // breaks at the space, which is dropped
        {"abcdefghij", 25, {25, 24}},  // a word longer than a line breaks inside
        {"a\nbc", 0, {10, 24}},
        {"\xc3\xa4\xc3\xb6\xc3\xbc", 0, {15, 12}}, // characters, not bytes
    };
    for (const Case& c : cases) {
        Vec2 s = Text::DefaultMeasure(c.text, 10, c.wrap);
        EXPECT_EQ(s, c.size) << c.text << " at " << c.wrap;
    }
    // The stand-in metric here, so the sizes below are known.
    Text::SetMeasureHook(&Text::DefaultMeasure);
    World world;
    SceneObject* o = world.CreateObject("Label");
    o->AddComponent<RectTransform>()->SetSizeDelta({30, 12});
    auto* t = o->AddComponent<Text>();
    t->fontSize = 10;
    t->text = "hello";
    EXPECT_FALSE(t->isTextOverflowing());
    t->text = "hello world";
    EXPECT_TRUE(t->isTextOverflowing());
    EXPECT_FLOAT_EQ(t->preferredHeight(), 24);

    Text::SetMeasureHook([](std::string_view s, int, float) {
        return Vec2{1, static_cast<float>(s.size())};
    });
    EXPECT_FLOAT_EQ(t->preferredHeight(), 11);
    Text::SetMeasureHook(nullptr);
    // Without a hook, texts measure with the UI font the viewer draws with.
    EXPECT_FLOAT_EQ(t->preferredHeight(), Text::Measure("hello world", 10, 30).y);
}

} // namespace
} // namespace vt

#include <gtest/gtest.h>

#include "engine/scene/world.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace vt {
namespace {

// A canvas lays out again only after something changed: each way a layout input can change,
// directly or through a setter, must still reach the layout by the end of the next frame.
struct Relayout : ::testing::Test {
    World world;
    RectTransform* list = nullptr;
    RectTransform *a = nullptr, *b = nullptr;
    Text* text = nullptr;
    void SetUp() override {
        world.screenWidth = 800;
        world.screenHeight = 600;
        SceneObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        list = Element("List", canvas, {300, 10});
        list->object().AddComponent<VerticalLayoutGroup>()->childControlHeight = true;
        list->object().AddComponent<ContentSizeFitter>()->verticalFit =
            ContentSizeFitter::FitMode::PreferredSize;
        a = Element("A", &list->object(), {300, 10});
        text = a->object().AddComponent<Text>();
        text->text = "one";
        b = Element("B", &list->object(), {300, 10});
        b->object().AddComponent<VerticalLayoutGroup>()->paddingTop = 30;
        Frame();
    }
    RectTransform* Element(const char* name, SceneObject* parent, Vec2 size) {
        auto* rt = world.CreateObject(name, parent)->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        return rt;
    }
    void Frame() { world.Step(1.0f / 60); }
    float Line() const { return Text::Measure("one", text->fontSize, 300).y; }
};

TEST_F(Relayout, ChangesMadeAnyWayReachTheNextLayout) {
    float line = Line();
    EXPECT_FLOAT_EQ(list->size().y, line + 30);
    EXPECT_FLOAT_EQ(b->anchoredPosition().y, -line - 15);

    // A text's string and size, written straight into its fields.
    text->text = "one\ntwo";
    Frame();
    EXPECT_FLOAT_EQ(a->size().y, 2 * line);
    EXPECT_FLOAT_EQ(list->size().y, 2 * line + 30);
    text->fontSize *= 2;
    Frame();
    EXPECT_GT(a->size().y, 3 * line);
    text->fontSize /= 2;
    text->text = "one";
    Frame();

    // A child moved out of place by hand goes back where the group puts it.
    b->SetAnchoredPosition({123, 456});
    Frame();
    EXPECT_FLOAT_EQ(b->anchoredPosition().y, -line - 15);

    // Hiding, disabling and removing children.
    a->object().SetActive(false);
    Frame();
    EXPECT_FLOAT_EQ(list->size().y, 30);
    a->object().SetActive(true);
    text->SetEnabled(false);
    Frame();
    EXPECT_FLOAT_EQ(list->size().y, 30); // no text, no preferred height
    text->SetEnabled(true);
    Frame();
    EXPECT_FLOAT_EQ(list->size().y, line + 30);
    world.Destroy(&b->object());
    Frame();
    EXPECT_FLOAT_EQ(list->size().y, line);

    // A new screen size re-anchors the list.
    Vec2 before = list->position().xy();
    world.screenWidth = 400;
    Frame();
    EXPECT_NE(list->position().xy(), before);
}

TEST_F(Relayout, ASettledLayoutWritesNothing) {
    Frame();
    uint64_t v = RectTransform::layoutVersion();
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(RectTransform::layoutVersion(), v);
}

} // namespace
} // namespace vt

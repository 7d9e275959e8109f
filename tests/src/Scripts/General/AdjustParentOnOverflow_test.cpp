#include "Scripts/General/AdjustParentOnOverflow.hpp"

#include "../../UI/strings_fixture.hpp"
#include "engine/ui/layout.hpp"

namespace vt {
namespace {

// List (vertical group, four levels up) / Row / Cell / Box / Label (text + binding). The label
// fills its box; at font size 14 one line is 16.8 high and a line holds 28 characters of 200.
struct Overflow : StringsTest {
    RectTransform* list = nullptr;
    RectTransform* box = nullptr;
    RectTransform* below = nullptr;
    Text* text = nullptr;
    LocalizedTextBinding* binding = nullptr;
    AdjustParentOnOverflow* adjust = nullptr;
    Overflow() {
        std::ofstream(dir / "Info.json") << R"({"locales": ["en", "de"], "entries": {
            "short": {"en": "Fits", "de": "Passt"},
            "long": {"en": "Fits", "de": "Dieser Text ist viel zu lang fuer eine einzige Zeile"}}})";
        list = Element("List", {0, 0}, {200, 500});
        list->SetPivot({0, 1});
        list->object().AddComponent<VerticalLayoutGroup>();
        RectTransform* row = Element("Row", {0, 0}, {200, 10}, &list->object());
        row->object().AddComponent<VerticalLayoutGroup>()->childControlHeight = true;
        row->object().AddComponent<ContentSizeFitter>()->verticalFit =
            ContentSizeFitter::FitMode::PreferredSize;
        below = Element("Below", {0, 0}, {200, 30}, &list->object());
        RectTransform* cell = Element("Cell", {0, 0}, {200, 10}, &row->object());
        cell->object().AddComponent<VerticalLayoutGroup>();
        cell->object().AddComponent<ContentSizeFitter>()->verticalFit =
            ContentSizeFitter::FitMode::PreferredSize;
        box = Element("Box", {0, 0}, {200, 18}, &cell->object());
        SceneObject* label = world.CreateObject("Label", &box->object());
        label->SetActive(false);
        auto* lrt = label->AddComponent<RectTransform>();
        lrt->SetAnchorMin({0, 0});
        lrt->SetAnchorMax({1, 1});
        lrt->SetSizeDelta({0, 0});
        text = label->AddComponent<Text>();
        binding = label->AddComponent<LocalizedTextBinding>();
        binding->target = text;
        binding->table = StringTableReference("Info");
        binding->entry = "long";
        adjust = label->AddComponent<AdjustParentOnOverflow>();
        label->SetActive(true);
    }
};

TEST_F(Overflow, TheBoxGrowsWithAnOverflowingTextAndTheListIsLaidOutAtOnce) {
    EXPECT_EQ(adjust->layoutParentRectTransform.get(), list);
    EXPECT_EQ(text->text, "Fits"); // en is selected until the language changes
    EXPECT_FLOAT_EQ(box->size().y, 18);
    EXPECT_NEAR(below->anchoredPosition().y, -(18 + 15), 1e-3f);

    // The language switch refreshes the binding, which checks again.
    LocalizationSystem::Instance().SetSelectedLocale({"de"});
    float h = Text::Measure(text->text, 14, 200).y; // with the font that is drawn
    ASSERT_GT(h, 18);
    EXPECT_FLOAT_EQ(box->size().y, h);
    EXPECT_NEAR(below->anchoredPosition().y, -(h + 15), 1e-3f); // rebuilt without a frame

    // Checked again while still grown: the text still needs the room.
    binding->RefreshString();
    EXPECT_FLOAT_EQ(box->size().y, h);

    binding->SetEntry("short");
    EXPECT_FLOAT_EQ(box->size().y, 18);
    EXPECT_NEAR(below->anchoredPosition().y, -(18 + 15), 1e-3f);
}

TEST_F(Overflow, EveryEnableAddsAnotherListener) {
    int before = binding->onUpdateString.listenerCount();
    adjust->SetEnabled(false);
    adjust->SetEnabled(true);
    EXPECT_EQ(binding->onUpdateString.listenerCount(), before + 1);
    world.Destroy(adjust);
    sim.Step();
    binding->SetEntry("short"); // the listeners of a destroyed component do nothing
    EXPECT_FLOAT_EQ(box->size().y, 18);
}

} // namespace
} // namespace vt

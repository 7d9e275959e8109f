#include "UI/Scripts/USP/UspBehavior.hpp"

#include "../../ui_fixture.hpp"
#include "engine/ui/text.hpp"

namespace vt {
namespace {

// A list of two selling-point panels 300 wide: a 40-unit header carrying the outline and a
// content box fitted around a one-line text (one line of the UI font at size 14).
struct Usp : UiTest {
    struct Panel {
        UspBehavior* usp;
        RectTransform* rt;
        Toggle* toggle;
        PanelGroup* content;
        Image* outline;
        Text* line;
    };
    RectTransform* list = nullptr;
    Panel a{}, b{};

    Usp() {
        list = Element("List", {0, 0}, {300, 1000});
        list->SetPivot({0, 1});
        list->object().AddComponent<VerticalLayoutGroup>();
    }
    Panel Make(const std::string& name, bool toggleOn = false) {
        RectTransform* p = Element(name, {0, 0}, {300, 10}, &list->object());
        auto* toggle = p->object().AddComponent<Toggle>();
        toggle->isOn = toggleOn;
        p->object().AddComponent<ContentSizeFitter>()->verticalFit =
            ContentSizeFitter::FitMode::PreferredSize;
        p->object().AddComponent<VerticalLayoutGroup>();
        RectTransform* header = Element(name + "Header", {0, 0}, {300, 40}, &p->object());
        auto* outline = header->object().AddComponent<Image>();
        RectTransform* content = Element(name + "Content", {0, 0}, {300, 10}, &p->object());
        auto* group = content->object().AddComponent<PanelGroup>();
        auto* window = content->object().AddComponent<FadeInWindow>();
        content->object().AddComponent<ContentSizeFitter>()->verticalFit =
            ContentSizeFitter::FitMode::PreferredSize;
        content->object().AddComponent<VerticalLayoutGroup>()->childControlHeight = true;
        RectTransform* line = Element(name + "Line", {0, 0}, {300, 10}, &content->object());
        Text* text = line->object().AddComponent<Text>();
        text->text = "hello";
        auto* usp = p->object().AddComponent<UspBehavior>();
        usp->targetHeight = 40;
        usp->fadeInWindow = window;
        usp->outline = outline;
        return {usp, p, toggle, group, outline, text};
    }
};

const float kFull = 40 + Text::Measure("hello", 14, 300).y;

TEST_F(Usp, APanelKeepsItsLaidOutSizeThenCollapsesWithItsContentFadingOut) {
    a = Make("A");
    b = Make("B");
    sim.Step(2); // 0.1 s
    EXPECT_NEAR(a.rt->size().y, kFull, 1e-3f);
    // Positions refer to the middle of a panel, so B lies one full panel and a half down: 56.8 +
    // 28.4 = 85.2 below the top.
    EXPECT_NEAR(b.rt->anchoredPosition().y, -(kFull + kFull / 2), 1e-3f);
    sim.Step(); // the delayed call measures and collapses
    EXPECT_NEAR(a.usp->prevDimensions.y, kFull, 1e-3f);
    EXPECT_FALSE(a.outline->enabled());
    sim.Step(2);
    EXPECT_GT(a.rt->size().y, 40);
    EXPECT_LT(a.rt->size().y, kFull);
    sim.Step(3);
    EXPECT_FLOAT_EQ(a.rt->size().y, 40);
    EXPECT_FLOAT_EQ(a.rt->size().x, 300);
    EXPECT_EQ(a.content->alpha, 0);
    // The list follows the collapsed height.
    EXPECT_NEAR(b.rt->anchoredPosition().y, -(40 + 20), 1e-3f);
}

TEST_F(Usp, ExpandingShowsTheOutlineOnlyAtTheEndAndCollapsingMidwayEasesDownFromThere) {
    a = Make("A");
    // Eight frames, 0.4 s, cover the delay and the first collapse, so the toggle starts from a
    // settled panel.
    sim.Step(8);
    a.toggle->SetIsOn(true);
    EXPECT_TRUE(a.usp->isExpanded);
    sim.Step(3);
    EXPECT_GT(a.rt->size().y, 40);
    EXPECT_LT(a.rt->size().y, kFull);
    EXPECT_FALSE(a.outline->enabled());
    sim.Step(2);
    EXPECT_NEAR(a.rt->size().y, kFull, 1e-3f);
    EXPECT_TRUE(a.outline->enabled());
    EXPECT_TRUE(a.usp->contentSizeFitter->enabled());
    sim.Step(6);
    EXPECT_EQ(a.content->alpha, 1);
    EXPECT_NEAR(a.rt->size().y, kFull, 1e-3f); // the fitter keeps the full height

    a.toggle->SetIsOn(false);
    sim.Step(2);
    a.toggle->SetIsOn(true);
    sim.Step();
    float from = a.rt->size().y;
    a.toggle->SetIsOn(false);
    EXPECT_FALSE(a.outline->enabled());
    // The fitter has to be off while the panel shrinks, because it would hold the height at the
    // full 56.8.
    EXPECT_FALSE(a.usp->contentSizeFitter->enabled());
    EXPECT_FLOAT_EQ(a.rt->size().y, from); // eases down from where it was
    sim.Step(5);
    EXPECT_FLOAT_EQ(a.rt->size().y, 40);
    EXPECT_FALSE(a.outline->enabled());
    EXPECT_FLOAT_EQ(a.rt->size().x, 300);
}

TEST_F(Usp, APanelOpensToTheHeightItsTextHasWhenItOpens) {
    a = Make("A");
    sim.Step(8);
    // Another language after start: a longer text that wraps.
    std::string longer = "hello hello hello hello hello hello hello hello hello hello hello hello";
    a.line->text = longer;
    float full = 40 + Text::Measure(longer, 14, 300).y;
    ASSERT_GT(full, kFull + 1);
    a.toggle->SetIsOn(true);
    EXPECT_FLOAT_EQ(a.rt->size().y, 40); // still collapsed until it animates
    sim.Step(12);
    EXPECT_NEAR(a.rt->size().y, full, 1e-3f);
}

TEST_F(Usp, AToggleOnInTheSceneDoesNotKeepThePanelOpen) {
    a = Make("A", true);
    // With a target of 0 even the header is folded away.
    a.usp->targetHeight = 0;
    sim.Step(10);
    EXPECT_TRUE(a.toggle->isOn);
    EXPECT_FALSE(a.usp->isExpanded);
    EXPECT_FLOAT_EQ(a.rt->size().y, 0);
}

TEST_F(Usp, AMissingPieceIsReportedAndThePanelIsLeftAlone) {
    a = Make("A");
    a.usp->fadeInWindow = nullptr;
    // Half a second is more than an intact panel needs to collapse, so a full height afterwards
    // means that the collapse never began.
    sim.Step(10);
    EXPECT_TRUE(Mentions(LogLevel::Error, "UspBehavior 'A': needs its fadeInWindow"));
    EXPECT_NEAR(a.rt->size().y, kFull, 1e-3f);
    a.toggle->SetIsOn(true); // no listener was added
    EXPECT_FALSE(a.usp->isExpanded);
}

} // namespace
} // namespace vt

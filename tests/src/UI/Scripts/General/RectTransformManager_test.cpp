/*
 * Checks a component that animates a panel's width and position, both at creation and on request.
 * The two animations last 0.2 s, or four frames of 0.05 s, and run independently; the height stays
 * as it was. Make returns an activated panel whose flags decide whether something animates right
 * away.
 */
#include "UI/Scripts/General/RectTransformManager.hpp"

#include "../../ui_fixture.hpp"
#include "engine/math/scalar.hpp"

namespace vt {
namespace {

struct Manager : UiTest {
    RectTransform* rt = nullptr;
    // False for moved sends the panel to targetPosition, and true keeps it at its original place;
    // MovePosition reads its argument the same way.
    RectTransformManager* Make(bool expanded, bool moved) {
        rt = Element("Panel", {100, 100}, {300, 80});
        SceneObject* o = &rt->object();
        o->SetActive(false); // settings first, as scene data does
        auto* m = o->AddComponent<RectTransformManager>();
        m->thisRectTransform = rt;
        m->isExpanded = expanded;
        m->isMoved = moved;
        m->targetPosition = {-100, 250};
        o->SetActive(true);
        return m;
    }
};

TEST_F(Manager, CollapsedAndMovedAtCreationWidthEasedPositionLinear) {
    sim.Step();
    Make(false, false);
    Vec2 home{250, 140};
    sim.Step(2); // 0.1 s of 0.2 s
    // Halfway through, the width is 300 * (1 - 0.5) = 150 and x is 250 - 350 * 0.5 = 75.
    EXPECT_NEAR(rt->size().x, 300 * (1 - SmoothStep01(0.5f)), 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().x, home.x + (-100 - home.x) * 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(rt->size().y, 80);
    sim.Step(3);
    EXPECT_FLOAT_EQ(rt->size().x, 0);
    EXPECT_EQ(rt->anchoredPosition(), (Vec2{-100, 250}));
}

TEST_F(Manager, CallsAnimateEachQuantityOnItsOwn) {
    RectTransformManager* m = Make(true, true);
    sim.Step(5);
    EXPECT_FLOAT_EQ(rt->size().x, 300); // nothing animates at creation
    m->ExpandWidth(false);
    EXPECT_FALSE(m->isExpanded);
    sim.Step(5);
    // Set while the panel is collapsed: 120 becomes the width that the next expansion grows to.
    m->SetDimensions(120);
    m->ExpandWidth(true);
    sim.Step();
    m->MovePosition(false); // does not disturb the width animation
    sim.Step(5);
    EXPECT_FLOAT_EQ(rt->size().x, 120);
    EXPECT_EQ(rt->anchoredPosition(), (Vec2{-100, 250}));
    m->MovePosition(true);
    sim.Step(5);
    EXPECT_EQ(rt->anchoredPosition(), (Vec2{250, 140}));
    EXPECT_TRUE(m->isMoved);
    EXPECT_TRUE(m->isExpanded);
    EXPECT_FLOAT_EQ(rt->size().y, 80);
}

} // namespace
} // namespace vt

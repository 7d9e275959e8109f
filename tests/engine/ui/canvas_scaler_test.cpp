#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/canvas_scaler.hpp"
#include "engine/ui/rect_transform.hpp"
#include "support/screen_ui.hpp"

namespace vt {
namespace {

// A canvas designed at 1280 x 720, with a 200 x 100 panel pinned to the upper-right corner
// (pivot there too) and a 100 x 100 badge in the middle.
struct Scaled : ::testing::Test {
    World world;
    LogCapture log;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
    RectTransform* corner = nullptr;
    RectTransform* middle = nullptr;
    void SetUp() override {
        world.screenWidth = 1280;
        world.screenHeight = 720;
        SceneObject* o = world.CreateObject("Canvas");
        o->AddComponent<RectTransform>();
        canvas = o->AddComponent<Canvas>();
        scaler = o->AddComponent<CanvasScaler>();
        corner = Element("Corner", {1, 1}, {200, 100});
        corner->SetAnchoredPosition({-10, -10});
        middle = Element("Middle", {0.5f, 0.5f}, {100, 100});
    }
    RectTransform* Element(const char* name, Vec2 anchor, Vec2 size) {
        auto* rt = world.CreateObject(name, &canvas->object())->AddComponent<RectTransform>();
        rt->SetAnchorMin(anchor);
        rt->SetAnchorMax(anchor);
        rt->SetPivot(anchor);
        rt->SetSizeDelta(size);
        return rt;
    }
    void Screen(int w, int h) {
        world.screenWidth = w;
        world.screenHeight = h;
        world.Step(0.02f); // the canvas follows the screen in the late pass
    }
};

TEST_F(Scaled, TheCanvasScalesWithTheScreenAndAnchorsKeepElementsInPlace) {
    struct Case {
        int w, h;
        float match, scale;
        float minScale = 0;
    };
    const Case cases[] = {
        {1280, 720, 0.5f, 1},
        {2560, 1440, 0.5f, 2},
        {1920, 1080, 0.5f, 1.5f},
        {640, 360, 0.5f, 0.5f},
        {390, 844, 0.5f, std::sqrt(390.0f / 1280 * 844.0f / 720)},
        {720, 1280, 0, 720.0f / 1280},      // by width only
        {720, 1280, 1, 1280.0f / 720},      // by height only
        {1280, 360, 0.5f, std::sqrt(0.5f)}, // geometric blend
        {640, 360, 0.5f, 0.75f, 0.75f},     // held at the floor
        {1920, 1080, 0.5f, 1.5f, 0.75f},    // above it
    };
    for (const Case& c : cases) {
        scaler->match = c.match;
        scaler->minScale = c.minScale;
        Screen(c.w, c.h);
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " match " << c.match);
        EXPECT_NEAR(canvas->scaleFactor, c.scale, 1e-4f);
        RectTransform* root = canvas->rectTransform();
        EXPECT_NEAR(root->size().x * c.scale, static_cast<float>(c.w), 1e-2f);
        EXPECT_NEAR(root->size().y * c.scale, static_cast<float>(c.h), 1e-2f);
        // The pinned panel keeps its 10-unit margin from the upper-right corner, in pixels scaled.
        Rect r = testing::ScreenRect(*corner);
        EXPECT_NEAR(r.x + r.width, static_cast<float>(c.w) - 10 * c.scale, 1e-2f);
        EXPECT_NEAR(r.y + r.height, static_cast<float>(c.h) - 10 * c.scale, 1e-2f);
        EXPECT_NEAR(r.width, 200 * c.scale, 1e-2f);
        Vec2 m = testing::Centre(testing::ScreenRect(*middle));
        EXPECT_NEAR(m.x, static_cast<float>(c.w) / 2, 1e-2f);
        EXPECT_NEAR(m.y, static_cast<float>(c.h) / 2, 1e-2f);
        EXPECT_TRUE(middle->ContainsWorldPoint({m.x + 49 * c.scale, m.y}));
        EXPECT_FALSE(middle->ContainsWorldPoint({m.x + 51 * c.scale, m.y}));
    }
    // Switched off, the canvas keeps the scale factor it was given.
    scaler->SetEnabled(false);
    canvas->scaleFactor = 1;
    Screen(1920, 1080);
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 1);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(Scaled, UnusableSettingsWarnOnceAndLeaveTheCanvasUnscaled) {
    scaler->minScale = NAN; // a floor that is not a number is as unusable
    Screen(1920, 1080);
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 1);
    scaler->minScale = 0;
    for (Vec2 ref : {Vec2{0, 720}, Vec2{1280, -1}, Vec2{NAN, 720}}) {
        scaler->referenceResolution = ref;
        Screen(1920, 1080);
        EXPECT_FLOAT_EQ(canvas->scaleFactor, 1) << ref.x << "," << ref.y;
        Screen(1280, 720);
    }
    EXPECT_EQ(log.Entries().size(), 1u);
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_NE(log.Entries()[0].message.find("reference resolution"), std::string::npos);
    // A screen without a size keeps scale 1 rather than dividing by zero.
    scaler->referenceResolution = {1280, 720};
    Screen(0, 0);
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 1);
}

// On a dense screen the layout keeps its size in points: a phone at pixel ratio 3 has three times
// the pixels of the same phone at 1, and every element three times as many of them, the floor too.
TEST_F(Scaled, TheScaleCountsPointsOnADenseScreen) {
    struct Case {
        int w, h;
        float minScale;
    };
    for (const Case& c : {Case{390, 844, 0}, Case{844, 390, 0.75f}, Case{480, 480, 0.75f}}) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        scaler->minScale = c.minScale;
        world.pixelRatio = 1;
        Screen(c.w, c.h);
        float points = canvas->scaleFactor;
        world.pixelRatio = 3;
        Screen(3 * c.w, 3 * c.h);
        EXPECT_NEAR(canvas->scaleFactor, 3 * points, 1e-4f);
        EXPECT_NEAR(testing::ScreenRect(*middle).width, 3 * 100 * points, 1e-2f);
    }
}

} // namespace
} // namespace vt

// Which way and how far each gesture moves the view camera, on both screen axes, at a landscape
// and a portrait screen, with the components' own defaults: a drag across a quarter of the width
// turns by a quarter of 100 degrees whatever the screen's shape, and a movement up the screen
// (y grows upward) lowers the vertical axis value and raises the lens shift's y.
#include <cmath>

#include "orbit_fixture.hpp"

namespace vt::test {
namespace {

struct Size {
    int width, height;
};
void PrintTo(const Size& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}
// A movement as fractions of the screen's width and height.
struct Move {
    const char* name;
    float fx, fy;
};
constexpr Size kSizes[] = {{1000, 500}, {390, 844}};
constexpr Move kMoves[] = {{"right and up", 0.25f, 0.125f},
                           {"left and down", -0.25f, -0.125f},
                           {"up only", 0, 0.1f},
                           {"down only", 0, -0.1f},
                           {"right only", 0.1f, 0}};

struct Directions : OrbitFixture, ::testing::WithParamInterface<Size> {
    FreeLookCamera* cam = nullptr;
    float w = 0, h = 0;
    void SetUp() override {
        Load(OrbitScene(), GetParam().width, GetParam().height);
        cam = Cam(0);
        w = float(GetParam().width);
        h = float(GetParam().height);
    }
    // Back to the view's preset pose, all motion over.
    void Reset() {
        sim.Step(60);
        catalogue->ChangeCameraView(1);
        sim.Step();
        catalogue->ChangeCameraView(0);
        sim.Step();
    }
    Vec2 Center() const { return {w * 0.5f, h * 0.5f}; }
    Vec2 By(const Move& m) const { return {m.fx * w, m.fy * h}; }
};

TEST_P(Directions, DragsTurnTheHeadingAndTheVerticalAxisBySignAndSize) {
    for (const Move& m : kMoves)
        for (bool mouse : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + (mouse ? ", mouse" : ", finger"));
            Reset();
            float x0 = cam->xAxisValue, y0 = cam->yAxisValue;
            if (mouse)
                sim.MouseDrag(0, Center(), Center() + By(m), 4, false);
            else
                sim.Drag(Center(), Center() + By(m), 4, false);
            EXPECT_NEAR(cam->xAxisValue - x0, 100 * m.fx, 1e-3);
            EXPECT_NEAR(cam->yAxisValue - y0, -0.5f * m.fy, 1e-4);
            if (mouse)
                sim.MouseButton(0, false);
            else
                sim.TouchUp(0);
        }
}

// Lifted while moving, the camera keeps turning the same way on both axes by about a sixth of a
// second's worth of the last velocity (the integral of (1 - t / 0.5)^2).
TEST_P(Directions, TheReleaseFlingKeepsTheDragsDirectionOnBothAxes) {
    for (const Move& m : kMoves) {
        SCOPED_TRACE(m.name);
        Reset();
        sim.Drag(Center(), Center() + By(m), 5); // lifted in the frame after the last move
        float x0 = cam->xAxisValue, y0 = cam->yAxisValue;
        sim.Step(60);
        // Per second: a fifth of the movement per frame, at 60 frames per second.
        float vx = 100 * m.fx / 5 * 60, vy = -0.5f * m.fy / 5 * 60;
        EXPECT_NEAR(cam->xAxisValue - x0, vx / 6, std::abs(vx / 6) * 0.1f + 1e-4);
        EXPECT_NEAR(cam->yAxisValue - y0, vy / 6, std::abs(vy / 6) * 0.1f + 1e-5);
    }
}

TEST_P(Directions, PansShiftTheLensBySignAndSizeOnBothAxes) {
    for (const Move& m : kMoves)
        for (bool mouse : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + (mouse ? ", right button" : ", two fingers"));
            Reset();
            Vec2 rest = cam->lens.lensShift;
            if (mouse)
                sim.MouseDrag(1, Center(), Center() + By(m), 4, false);
            else
                sim.TwoFingerPan(Center() - Vec2{w * 0.1f, 0}, Center() + Vec2{w * 0.1f, 0}, By(m), 4, false);
            EXPECT_TRUE(Router(0)->isPanning());
            // panSpeed (500, 500) per screen width or height.
            EXPECT_NEAR(cam->lens.lensShift.x - rest.x, 500 * m.fx, 1e-2);
            EXPECT_NEAR(cam->lens.lensShift.y - rest.y, 500 * m.fy, 1e-2);
            if (mouse) {
                sim.MouseButton(1, false);
            } else {
                sim.TouchUp(0);
                sim.TouchUp(1);
            }
            sim.Step(30);
            EXPECT_EQ(cam->lens.lensShift, rest);
        }
}

// Dragging up or down as far as it goes stops at the bottom or the top orbit, whatever the
// screen's shape: the camera never passes below the bottom orbit's height.
TEST_P(Directions, TheVerticalDragStopsAtTheBottomAndTopOrbits) {
    struct Case {
        const char* name;
        float fy;
        int orbit;
        float axis;
    } cases[] = {{"up: to the bottom orbit", 0.45f, 2, 0}, {"down: to the top orbit", -0.45f, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        for (int i = 0; i < 4; ++i) {
            sim.Drag(Center(), Center() + Vec2{0, c.fy * h}, 10);
            sim.Step(10); // the finger off the screen a moment before the next drag
        }
        sim.Step(60);
        EXPECT_EQ(cam->yAxisValue, c.axis);
        float height = Main()->object().position().y - cam->follow->position().y;
        EXPECT_NEAR(height, cam->orbit(c.orbit).height, 1e-3);
    }
}

// Closer and farther by wheel and pinch: every orbit's radius glides the same way by the same
// factor, starting in the first frame, and settles on its target.
TEST_P(Directions, ZoomsMoveEveryOrbitTheSameWayAndGlide) {
    ZoomInput* zoom = On<ZoomInput>(0);
    float diag = std::sqrt(w * w + h * h);
    struct Case {
        const char* name;
        bool wheel;
        float amount; // wheel steps, or the pinch's change of distance as a fraction of the diagonal
        float k;      // the radius factor it asks for
    } cases[] = {{"wheel away: closer", true, 2, 0.98f},
                 {"wheel toward: farther", true, -2, 1.02f},
                 {"pinch apart: closer", false, 0.1f, 0.98f},
                 {"pinch together: farther", false, -0.1f, 1.02f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float r0[3];
        for (int i = 0; i < 3; ++i)
            r0[i] = cam->orbit(i).radius;
        if (c.wheel) {
            sim.WheelSteps(c.amount);
        } else {
            float d = std::min(w, h) * 0.4f;
            sim.TouchDown(0, Center() - Vec2{d / 2, 0});
            sim.TouchDown(1, Center() + Vec2{d / 2, 0});
            sim.Step();
            float e = d + c.amount * diag;
            sim.TouchMove(0, Center() - Vec2{e / 2, 0});
            sim.TouchMove(1, Center() + Vec2{e / 2, 0});
            sim.Step();
        }
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(zoom->targetRadius(i), r0[i] * c.k, 1e-3);
            // The first frame already moves it part of the way, and only part.
            float moved = (cam->orbit(i).radius - r0[i]) / (r0[i] * c.k - r0[i]);
            EXPECT_GT(moved, 0);
            EXPECT_LT(moved, 0.5f);
        }
        if (!c.wheel) {
            sim.TouchUp(0);
            sim.TouchUp(1);
        }
        sim.Step(120);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(cam->orbit(i).radius, r0[i] * c.k, 1e-3) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Directions, ::testing::ValuesIn(kSizes), [](const auto& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

} // namespace
} // namespace vt::test

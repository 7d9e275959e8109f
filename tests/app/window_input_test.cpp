// The mouse through the window's input backend on the showrooms, run logic-only: what the hand
// did is what the product does. SDL's events are pushed under its dummy video driver.
#include "Quelt_CamRig/Quelt_CamRig.hpp"
#include "Scripts/MRig/CameraController.hpp"
#include "app/session/model_library.hpp"
#include "components.hpp"
#include "engine/camera/state_driven_camera.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "sdl_events.hpp"
#include "support/scene_strings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vt {

namespace {

constexpr int kW = 1280, kH = 720;
constexpr float kDt = 1.0f / 60;

struct WindowInput : ::testing::Test {
    vt::testing::SceneStrings strings;
    World world;
    app::ModelLibrary models;
    vt::testing::SdlEvents sdl{kW, kH};

    void Load(const char* scene) {
        RegisterAllComponents();
        world.screenWidth = kW;
        world.screenHeight = kH;
        models.Install(world);
        std::string error;
        ASSERT_TRUE(LoadSceneFromFile(world, std::string(VT_SCENES_DIR) + "/" + scene, true, &error))
            << error;
        Run(10);
    }
    void Frame() {
        sdl.Deliver(world.input);
        models.BindClips();
        world.Step(kDt);
        world.input.BeginFrame();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            Frame();
    }
    FreeLookCamera* LiveView() {
        CameraController* c = CameraController::Instance();
        StateDrivenCamera* sdc = c ? c->stateDrivenCameraComponent() : nullptr;
        return sdc ? dynamic_cast<FreeLookCamera*>(sdc->LiveChild()) : nullptr;
    }
    // Where the middle of the product's bounds is on screen, y up.
    Vec2 ProductOnScreen() {
        Bounds b;
        bool any = false;
        world.ForEach<MeshRenderer>([&](MeshRenderer* r) {
            Bounds w = r->WorldBounds();
            if (!any) b = w;
            b.Encapsulate(w.min);
            b.Encapsulate(w.max);
            any = true;
        });
        Vec3 s = Camera::main()->WorldToScreenPoint((b.min + b.max) * 0.5f);
        return {s.x, s.y};
    }
};

// A quick approach that ends in a click: the movement before the press is not a drag, so the
// product neither turns nor is thrown.
TEST_F(WindowInput, AClickAtTheEndOfAQuickMovementMovesNothing) {
    Load("showroom.json");
    FreeLookCamera* view = LiveView();
    ASSERT_NE(view, nullptr);
    for (uint8_t button : {uint8_t(SDL_BUTTON_LEFT), uint8_t(SDL_BUTTON_RIGHT)}) {
        sdl.Move(300, 400);
        Run(30);
        float heading = view->xAxisValue, tilt = view->yAxisValue;
        Vec2 shift = view->lens.lensShift;
        for (int i = 1; i <= 5; ++i) { // 650 px in 5 frames, the press in the last of them
            sdl.Move(300 + 130 * i, 400);
            if (i == 5) sdl.Button(button, true);
            Frame();
        }
        Run(9); // a 150 ms click
        sdl.Button(button, false);
        float worstShift = 0;
        for (int i = 0; i < 120; ++i) {
            Frame();
            worstShift = std::max(worstShift, (view->lens.lensShift - shift).Length());
        }
        EXPECT_NEAR(view->xAxisValue, heading, 0.01f) << int(button);
        EXPECT_NEAR(view->yAxisValue, tilt, 1e-4f) << int(button);
        EXPECT_LT(worstShift, 1e-4f) << int(button);
    }
}

// A right-button drag carries the product with the pointer, about a pixel for a pixel.
TEST_F(WindowInput, PanningCarriesTheProductWithThePointer) {
    Load("showroom.json");
    sdl.Move(640, 400);
    Run(2);
    Vec2 before = ProductOnScreen();
    sdl.Button(SDL_BUTTON_RIGHT, true);
    Frame();
    for (int i = 1; i <= 10; ++i) {
        sdl.Move(640 + 15 * i, 400 - 8 * i); // 150 right, 80 up (window y grows down)
        Frame();
    }
    Vec2 moved = ProductOnScreen() - before;
    EXPECT_GT(moved.x / 150, 0.8f) << moved.x;
    EXPECT_LT(moved.x / 150, 1.25f) << moved.x;
    EXPECT_GT(moved.y / 80, 0.8f) << moved.y;
    EXPECT_LT(moved.y / 80, 1.25f) << moved.y;
    sdl.Button(SDL_BUTTON_RIGHT, false);
    Run(120); // and it glides home
    EXPECT_LT((ProductOnScreen() - before).Length(), 0.5f);
}

// Three notches zoom as far spun in three frames as spaced half a second apart.
TEST_F(WindowInput, WheelNotchesAddUpHoweverFastTheyCome) {
    Load("showroom.json");
    FreeLookCamera* view = LiveView();
    ASSERT_NE(view, nullptr);
    sdl.Move(640, 400);
    Run(2);
    for (int spacing : {1, 30}) {
        const float start = view->orbit(1).radius;
        for (int i = 0; i < 3; ++i) {
            sdl.Wheel(1);
            Run(spacing);
        }
        Run(120);
        EXPECT_NEAR(view->orbit(1).radius / start, 0.9f * 0.9f * 0.9f, 0.005f) << spacing;
        sdl.Wheel(-3); // back out, as one frame's burst
        Run(120);
    }
}

// The flight rig steps its distance once per notch, however many land in one frame.
TEST_F(WindowInput, TheRigsWheelCountsNotches) {
    Load("rig_showroom.json");
    Quelt_CamRig* rig = world.FindFirst<Quelt_CamRig>();
    ASSERT_NE(rig, nullptr);
    sdl.Move(640, 360);
    Run(400); // the intro flight ends
    float d0 = rig->DistanceLerpTarget;
    sdl.Wheel(-2); // two notches in one frame, away
    Run(30);
    float fast = rig->DistanceLerpTarget - d0;
    for (int i = 0; i < 2; ++i) { // and two in frames of their own, back
        sdl.Wheel(1);
        Run(10);
    }
    float slow = d0 + fast - rig->DistanceLerpTarget;
    EXPECT_GT(fast, 0.1f);
    EXPECT_NEAR(fast, slow, 1e-4f);
}

} // namespace
} // namespace vt

/*
 * Drives a free-fly camera with simulated keys and mouse and checks the resulting position, speed
 * and pitch, then checks a timed lens shift on the main camera. The fixture owns one world, an
 * input simulator that feeds it, and a camera object; a test queues input, steps a frame of 0.1 s,
 * then reads the component and its object. The lens shift test needs no input and steps its own
 * world directly.
 */
#include <gtest/gtest.h>

#include "Scripts/Camera/FocalShiftController.hpp"
#include "Scripts/Camera/SimpleFreeCamera.hpp"
#include "engine/input/sim_input.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

// Member order matters: sim and fly are built from world, and o from fly, so each must be declared
// after what it uses.
struct FreeCamera : ::testing::Test {
    World world;
    SimInput sim{world, 0.1f};
    SimpleFreeCamera* fly = world.CreateObject("Fly")->AddComponent<SimpleFreeCamera>();
    SceneObject& o = fly->object();
};

// A diagonal is not normalised: W and D each give 3 x 0.1 = 0.3, a move of about 0.42. At 45
// degrees down, W splits into 0.3 x 0.7071 = 0.2121 on both y and z; without flyMode the y part is
// dropped and z is not stretched to make up for it.
TEST_F(FreeCamera, KeysMoveInTheObjectsFrame) {
    struct Case {
        const char* what;
        Key a, b;
        float pitch;
        bool flyMode;
        Vec3 expected; // after one 0.1 s frame at speed 3
    } cases[] = {{"W", Key::W, Key::None, 0, true, {0, 0, 0.3f}},
                 {"W+D diagonal", Key::W, Key::D, 0, true, {0.3f, 0, 0.3f}},
                 {"S", Key::S, Key::None, 0, true, {0, 0, -0.3f}},
                 {"A looking down, flying", Key::A, Key::None, 45, true, {-0.3f, 0, 0}},
                 {"W looking down, flying", Key::W, Key::None, 45, true, {0, -0.2121320f, 0.2121320f}},
                 {"W looking down, keeping height", Key::W, Key::None, 45, false, {0, 0, 0.2121320f}}};
    for (const Case& c : cases) {
        o.SetPosition({});
        o.SetEulerAngles({c.pitch, 0, 0});
        fly->flyMode = c.flyMode;
        sim.KeyDown(c.a);
        if (c.b != Key::None) sim.KeyDown(c.b);
        sim.Step();
        sim.KeyUp(c.a);
        if (c.b != Key::None) sim.KeyUp(c.b);
        Vec3 p = o.position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-4) << c.what;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4) << c.what;
        EXPECT_NEAR(p.z, c.expected.z, 1e-4) << c.what;
        // A frame with the keys up, so that the releases are used up before the next case starts.
        sim.Step();
    }
}

TEST_F(FreeCamera, ShiftBoostsUntilReleasedAndAReleaseAloneLowersTheSpeed) {
    sim.KeyDown(Key::LeftShift);
    sim.Step();
    EXPECT_FLOAT_EQ(fly->cameraMoveSpeed, 12);
    sim.KeyUp(Key::LeftShift);
    sim.Step();
    EXPECT_FLOAT_EQ(fly->cameraMoveSpeed, 3);
    // Shift already held before the component existed: only the release is seen.
    world.input.FeedKey(Key::LeftShift, true);
    // Starts a new input frame without stepping the world, so the press is no longer new when the
    // component updates.
    world.input.BeginFrame();
    sim.KeyUp(Key::LeftShift);
    sim.Step();
    // The press multiplies by 4 and the release divides by 4, with no memory of a press: 3 / 4 =
    // 0.75.
    EXPECT_FLOAT_EQ(fly->cameraMoveSpeed, 0.75f);
}

TEST_F(FreeCamera, RightButtonTurnsWithPitchClampedAt60) {
    sim.MouseButton(1, true);
    sim.MouseMove({10, 50}); // +10 heading, +50 pitch input
    sim.Step();              // 0.1 s x 32 >= 1: lands on the target
    EXPECT_NEAR(o.localEulerAngles().y, 10, 1e-3);
    EXPECT_FLOAT_EQ(fly->rotationY(), 50);
    sim.MouseMove({10, 100});
    sim.Step();
    EXPECT_FLOAT_EQ(fly->rotationY(), 60);
    sim.MouseMove({10, 150});
    sim.Step();
    EXPECT_FLOAT_EQ(fly->rotationY(), 60);
    // The mouse goes back by 5, and 60 - 5 = 55. The limit applies to the stored pitch; if the
    // excess were kept, 145 would still read as 60.
    sim.MouseMove({10, 145});
    sim.Step();
    EXPECT_FLOAT_EQ(fly->rotationY(), 55); // reversing acts at once
    EXPECT_NEAR(o.localEulerAngles().x, 360 - 55, 1e-2);
}

TEST(FocalShiftControllerTest, MovesTheMainCameraLinearlyOverAFifthOfASecond) {
    World world;
    SceneObject* cam = world.CreateObject("Main");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->lensShift = {0.1f, 0};
    auto* f = world.CreateObject("F")->AddComponent<FocalShiftController>();
    f->focalShiftOffset = {0.2f, 0.4f};
    world.Step(0.05f);
    f->ActivateOffset(true);
    EXPECT_FLOAT_EQ(Camera::main()->lensShift.x, 0.1f);
    world.Step(0.05f);
    // A quarter of the 0.2 s has passed: 0.1 + 0.2 / 4 = 0.15 on x and 0.4 / 4 = 0.1 on y. The
    // offset is added to the shift the camera started with, so x ends at 0.3.
    EXPECT_NEAR(Camera::main()->lensShift.x, 0.15f, 1e-5);
    EXPECT_NEAR(Camera::main()->lensShift.y, 0.1f, 1e-5);
    world.Step(0.05f);
    world.Step(0.05f);
    world.Step(0.05f);
    EXPECT_EQ(Camera::main()->lensShift, (Vec2{0.3f, 0.4f}));
}

} // namespace
} // namespace vt

/*
 * Checks the path from animator state to main camera. A FreeLookCamera turns its axis values into
 * a pose around a target, a StateDrivenCamera picks one such camera by the animator's current
 * state, and a CameraDriver on the main camera moves it to the chosen pose, blended or cut. The
 * first tests compute a single camera's state directly; those using Rig run the whole chain, where
 * the choice can be read at once but the main camera moves on World::Step.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/camera/camera_driver.hpp"
#include "engine/camera/free_look_camera.hpp"
#include "engine/camera/state_driven_camera.hpp"
#include "engine/math/scalar.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Each orbit is a height and a radius, and all three lie 10 units from the target: 6 * 6 + 8 * 8 =
// 100, as does 0 and 10. Poses looking at the target from 10 units away can therefore be
// reproduced.
FreeLookCamera* SphereCamera(World& w, SceneObject* parent, SceneObject* target, const char* name) {
    auto* c = w.CreateObject(name, parent)->AddComponent<FreeLookCamera>();
    c->topOrbit = {6, 8};
    c->middleOrbit = {0, 10};
    c->bottomOrbit = {-6, 8};
    c->lookAt = target;
    c->follow = target;
    return c;
}

TEST(FreeLookCameraTest, ForcingAPoseSetsAxesThatReproduceIt) {
    World w;
    SceneObject* target = w.CreateObject("T");
    target->SetPosition({1, 2, 3});
    FreeLookCamera* cam = SphereCamera(w, nullptr, target, "Cam");
    // The pitches of 36.87 and -36.87 degrees sit on the top and bottom orbits, since 10 *
    // sin(36.87) is about 6. The yaws include negative values and one close to the wrap at 180.
    struct Case {
        float pitch, yaw;
    } cases[] = {{0, 0}, {20, 135}, {-30, -100}, {36.87f, 45}, {-36.87f, 179}};
    for (const Case& c : cases) {
        Quat rot = Quat::Euler(c.pitch, c.yaw, 0);
        // Stepping back 10 units along the view direction puts the target exactly in the centre of
        // view, which is what lookAt will reproduce.
        Vec3 pos = target->position() - rot * Vec3::Forward() * 10;
        cam->ForceCameraPosition(pos, rot);
        CameraState s;
        ASSERT_TRUE(cam->ComputeState(s));
        ExpectNear(s.position, pos);
        EXPECT_LT(Quat::Angle(s.rotation, rot), 0.05f) << c.pitch << " " << c.yaw;
        EXPECT_NEAR(cam->xAxisValue, c.yaw, 1e-3);
    }
    // Beyond the top orbit: clamped to it.
    cam->ForceCameraPosition(target->position() + Vec3{0, 10, -0.1f}, Quat::Euler(89, 0, 0));
    EXPECT_FLOAT_EQ(cam->yAxisValue, 1);
}

TEST(FreeLookCameraTest, HeadingWrapsAndBadAxisValuesAreReset) {
    World w;
    SceneObject* target = w.CreateObject("T");
    FreeLookCamera* cam = SphereCamera(w, nullptr, target, "Cam");
    CameraState s;
    cam->xAxisValue = 190;
    cam->ComputeState(s);
    EXPECT_NEAR(cam->xAxisValue, -170, 1e-3);
    // A NaN heading would otherwise spread into the position. ComputeState writes the repaired
    // value back to the axis, so the camera recovers for later frames too.
    cam->xAxisValue = std::nanf("");
    cam->ComputeState(s);
    EXPECT_EQ(cam->xAxisValue, 0);
    EXPECT_TRUE(std::isfinite(s.position.x));
}

// Two cameras circle one target and differ in heading, 0 against 90 degrees, and in field of view,
// 60 against 30. Either value shows how far the main camera has moved from A to B.
struct Rig : ::testing::Test {
    World w;
    Animator* anim = nullptr;
    StateDrivenCamera* sdc = nullptr;
    FreeLookCamera* a = nullptr;
    FreeLookCamera* b = nullptr;
    Camera* main = nullptr;
    CameraDriver* driver = nullptr;
    void SetUp() override {
        anim = w.CreateObject("Anim")->AddComponent<Animator>();
        anim->states = {{"A"}, {"B"}};
        SceneObject* rig = w.CreateObject("Rig");
        SceneObject* target = w.CreateObject("T");
        a = SphereCamera(w, rig, target, "A");
        b = SphereCamera(w, rig, target, "B");
        b->xAxisValue = 90;
        b->lens.fieldOfView = 30;
        sdc = rig->AddComponent<StateDrivenCamera>();
        sdc->animatedTarget = anim;
        sdc->defaultBlend = 1;
        // The keys must be hashes of the full name with "Base Layer.", because that is the form
        // the animator reports.
        sdc->instructions = {{Animator::StringToHash("Base Layer.A"), a},
                             {Animator::StringToHash("Base Layer.B"), b}};
        SceneObject* m = w.CreateObject("Main");
        m->tag = "MainCamera";
        main = m->AddComponent<Camera>();
        driver = m->AddComponent<CameraDriver>();
    }
};

TEST_F(Rig, LiveChildFollowsTheAnimatorAndTheMainCameraGlides) {
    w.Step(0.1f);
    EXPECT_EQ(sdc->LiveChild(), a);
    ExpectNear(main->object().position(), {0, 0, -10});
    anim->CrossFade("B", 0);
    // The choice follows the animator without a step; the main camera starts to move only with the
    // next one.
    EXPECT_EQ(sdc->LiveChild(), b);
    w.Step(0.5f); // half-way through a 1 s blend: eased, so exactly half at t = 0.5
    EXPECT_TRUE(driver->isBlending());
    EXPECT_NEAR(main->fieldOfView, 45, 1e-3);
    w.Step(0.25f);
    // With the usual ease 3t*t - 2t*t*t, 0.75 becomes 0.84375, which gives about 34.69 degrees.
    EXPECT_NEAR(main->fieldOfView, 60 - 30 * SmoothStep01(0.75f), 1e-3);
    w.Step(0.25f);
    EXPECT_FALSE(driver->isBlending());
    // At a heading of 90 degrees the camera looks along +x, so 10 units back from the origin is x
    // = -10.
    ExpectNear(main->object().position(), {-10, 0, 0});
    EXPECT_FLOAT_EQ(main->fieldOfView, 30);
    // A blend time of 0 cuts.
    sdc->defaultBlend = 0;
    anim->Play("A");
    w.Step(0.1f);
    EXPECT_FLOAT_EQ(main->fieldOfView, 60);
}

TEST_F(Rig, ActivationDelayAndMinimumDurationHoldTheSwitch) {
    sdc->instructions[1].activateAfter = 0.5f;
    sdc->instructions[1].minDuration = 1;
    w.Step(0.1f);
    anim->Play("B");
    // 0.3 s is short of the 0.5 s delay, so A stays live; the next step brings the wait to 0.6 s
    // and B takes over.
    w.Step(0.3f);
    EXPECT_EQ(sdc->LiveChild(), a);
    w.Step(0.3f);
    EXPECT_EQ(sdc->LiveChild(), b);
    anim->Play("A");
    w.Step(0.5f);
    EXPECT_EQ(sdc->LiveChild(), b); // B must stay live for 1 s
    // The two steps add up to 1.1 s since A was requested, which is past B's minimum of 1 s.
    w.Step(0.6f);
    EXPECT_EQ(sdc->LiveChild(), a);
    // An unknown state, or a disabled camera, falls back to the first active child.
    a->SetEnabled(false);
    // The animator is in state A, but A's camera is disabled, so B is used although no instruction
    // asks for it.
    EXPECT_EQ(sdc->LiveChild(), b);
    sdc->SetEnabled(false);
    EXPECT_EQ(sdc->LiveChild(), nullptr);
}

} // namespace
} // namespace vt

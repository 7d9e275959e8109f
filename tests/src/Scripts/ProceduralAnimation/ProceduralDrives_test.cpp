#include <gtest/gtest.h>

#include "Scripts/General/AirflowHandler.hpp"
#include "Scripts/General/SingleRotator.hpp"
#include "Scripts/ProceduralAnimation/ExampleAnimator.hpp"
#include "Scripts/ProceduralAnimation/FaceCamera.hpp"
#include "Scripts/ProceduralAnimation/TimeMultiplier.hpp"
#include "components.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

// Three drives with poses from scene data, fed by an animator.
struct DrivesTest : ::testing::Test {
    World world;
    LogCapture log;
    LinearDrive* linear = nullptr;
    CircularDrive* circular = nullptr;
    ScaleDrive* scale = nullptr;
    ExampleAnimator* animator = nullptr;
    void SetUp() override {
        RegisterAllComponents();
        // Knob has no settings, so the scale drive runs on its defaults. The Driver object refers
        // to the three drives by object name.
        Json doc = Json::parse(R"({"objects": [
          {"name": "Slide", "components": [{"type": "LinearDrive", "settings": {"startPosition": [0, 0, 0], "endPosition": [2, 4, -2]}}]},
          {"name": "Lid", "components": [{"type": "CircularDrive", "settings": {"startAngle": [0, 0, 0], "endAngle": [0, 90, 0]}}]},
          {"name": "Knob", "components": [{"type": "ScaleDrive"}]},
          {"name": "Driver", "components": [{"type": "ExampleAnimator", "settings": {
            "exampleLinearDrive": "Slide", "exampleCircularDrive": "Lid", "exampleScaleDrive": "Knob"}}]}
        ]})");
        std::string error;
        ASSERT_TRUE(LoadSceneJson(world, doc, "drives.json", true, &error)) << error;
        linear = world.FindFirst<LinearDrive>();
        circular = world.FindFirst<CircularDrive>();
        scale = world.FindFirst<ScaleDrive>();
        animator = world.FindFirst<ExampleAnimator>();
    }
};

TEST_F(DrivesTest, ProgressBeyondTheEndsIsStoredButClampedOnThePose) {
    // t is the progress clamped to 0 to 1, the part that reaches the pose: 1.7 is stored as 1.7
    // but poses the object as 1 does.
    struct Case {
        float progress, t;
    } cases[] = {{0, 0}, {0.25f, 0.25f}, {1.7f, 1}, {-0.3f, 0}};
    for (const Case& c : cases) {
        Vec3 p = linear->SetProgress(c.progress);
        EXPECT_EQ(linear->progress, c.progress);
        // The start position is zero, so the pose is simply the end scaled by t; at 0.25 that is
        // (0.5, 1, -0.5).
        EXPECT_EQ(p, Vec3(2, 4, -2) * c.t);
        EXPECT_EQ(linear->object().localPosition(), p);
        Quat q = circular->SetProgress(c.progress);
        EXPECT_EQ(circular->progress, c.progress);
        // Normalised linear interpolation runs a little behind a constant-speed turn mid-way.
        EXPECT_NEAR(Quat::Angle(q, Quat::Euler(0, 90 * c.t, 0)), 0, 1) << c.progress;
        EXPECT_EQ(circular->object().localRotation(), q);
        Vec3 s = scale->SetProgress(c.progress);
        EXPECT_EQ(s, Vec3::One() * (1 - c.t)); // defaults: from (1, 1, 1) to (0, 0, 0)
        EXPECT_EQ(scale->object().localScale(), s);
    }
}

TEST_F(DrivesTest, AnimatorFeedsItsValuesOrAPingPongOfGameTime) {
    animator->linearValue = 0.5f;
    animator->circularValue = 1;
    animator->scaleValue = 0.25f;
    world.Step(0.1f);
    EXPECT_EQ(linear->progress, 0.5f);
    EXPECT_EQ(circular->progress, 1);
    EXPECT_EQ(scale->progress, 0.25f);

    animator->alwaysAnimate = true;
    // Progress rises for one second and falls for the next, with a period of 2 s: at 1.5 s it is
    // back at 0.5, and at 2.75 s it has climbed to 0.75 again.
    struct {
        float until, expected;
    } steps[] = {{0.25f, 0.25f}, {1, 1}, {1.5f, 0.5f}, {2, 0}, {2.75f, 0.75f}};
    for (const auto& s : steps) {
        // The slack absorbs rounding in the summed steps. Without it, a sum just short of the mark
        // would cost one more step and put the progress 0.05 off. Time already stands at 0.1 from
        // the step above, so three steps reach 0.25.
        while (world.time.time < s.until - 1e-4)
            world.Step(0.05f);
        for (float p : {linear->progress, circular->progress, scale->progress})
            EXPECT_NEAR(p, s.expected, 1e-3f) << "at " << s.until;
    }
}

TEST_F(DrivesTest, AddingTheCircularDriveTakesTheEndFromTheObject) {
    circular->object().SetLocalRotation(Quat::Euler(0, 0, 40));
    // Takes the object's present rotation as the end angle, replacing the 90 degrees about y from
    // the scene. Full progress therefore gives the 40 degrees about z set just before.
    circular->OnAddedOrReset();
    circular->SetProgress(1);
    EXPECT_NEAR(circular->object().localEulerAngles().z, 40, 0.01f);
    // Fresh, the end is the zero quaternion: no NaN reaches the object.
    auto* fresh = world.CreateObject("Fresh")->AddComponent<CircularDrive>();
    Quat q = fresh->SetProgress(1);
    EXPECT_TRUE(std::isfinite(q.w));
}

TEST(TimeMultiplierTest, HoldsTheTimeScaleAndEverythingScaledRunsFaster) {
    World world;
    LogCapture log;
    auto* m = world.CreateObject("Clock")->AddComponent<TimeMultiplier>();
    auto* fan = world.CreateObject("Fan")->AddComponent<RotateObject>();
    m->SetTimeMultiplier(24);
    constexpr float kDt = 1.0f / 64; // times 24: 0.375 s of game time a frame, exact in binary
    world.Step(kDt);
    world.time.timeScale = 1; // someone else sets it; the component puts it back in the next frame
    world.Step(kDt);
    EXPECT_EQ(world.time.timeScale, 24);
    // Runs one more whole frame with the restored scale, so that the delta is 24 / 64 = 0.375.
    world.Step(kDt);
    EXPECT_EQ(world.time.deltaTime, 0.375f);
    // The impeller's 1.5 s spin-up takes 4 frames; its per-frame angles do not scale.
    fan->StartRotation();
    int frames = 0;
    Quat last = fan->object().localRotation();
    float turn = 0;
    // Runs until the fan turns its full 6 degrees in one frame. Rounding to hundredths makes the
    // exact comparison possible, and the cap of 20 ends the loop if that speed is never reached.
    while (turn != 6 && frames < 20) {
        world.Step(kDt);
        ++frames;
        turn = std::round(Quat::Angle(last, fan->object().localRotation()) * 100) / 100;
        last = fan->object().localRotation();
    }
    // 4 frames of 0.375 s make up the 1.5 s of spin-up.
    EXPECT_EQ(frames, 4);
    // NaN is refused: the multiplier keeps its last value and one message is logged. The count
    // below spans the whole test, so the steps before must have logged nothing.
    m->SetTimeMultiplier(NAN);
    EXPECT_EQ(m->timeMultiplier, 24);
    EXPECT_EQ(log.Entries().size(), 1u);
}

// The signed angle in degrees by which `now` is `before` turned about `axis` in its own frame.
float TurnAbout(Quat before, Quat now, Vec3 axis) {
    Quat d = before.Inverse() * now;
    float along = Vec3::Dot({d.x, d.y, d.z}, axis.Normalized());
    return 2 * std::atan2(along, d.w) * 180 / 3.14159265f;
}

// Spinning parts turn by a positive angle about their own axis in their own frame, as much as
// they say, on an object already turned so that its own axes are not the world's: a fan spinning
// backwards shows only as motion.
TEST(SpinTest, ImpellersAndRotatorsTurnForwardAboutTheirOwnAxis) {
    const Vec3 axes[] = {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {1, 1, 0}};
    for (Vec3 axis : axes) {
        SCOPED_TRACE(testing::Message() << "axis " << axis.x << "," << axis.y << "," << axis.z);
        World world;
        Quat start = Quat::Euler(30, 45, 10);
        SceneObject* fanObject = world.CreateObject("Fan");
        fanObject->SetLocalRotation(start);
        auto* fan = fanObject->AddComponent<RotateObject>();
        fan->rotationAxis = axis;
        SceneObject* wheelObject = world.CreateObject("Wheel");
        wheelObject->SetLocalRotation(start);
        auto* wheel = wheelObject->AddComponent<SingleRotator>();
        wheel->rotationAxis = axis;
        wheel->currentSpeed = 0.5f; // 5 degrees a frame with the default multiplier
        world.Step(1.0f / 60);      // both start: 6 degrees a frame at full speed for the impeller
        Quat wheelStart = wheelObject->localRotation();
        EXPECT_NEAR(TurnAbout(start, wheelStart, axis), 5, 1e-3);
        fan->StartRotation();
        for (int i = 0; i < 10; ++i)
            world.Step(1.0f / 60);
        // Spin-up: t x 6 degrees in frame k, t = k / 60.
        EXPECT_NEAR(TurnAbout(start, fanObject->localRotation(), axis), 6 * 55.0f / 60, 1e-2);
        EXPECT_NEAR(TurnAbout(wheelStart, wheelObject->localRotation(), axis), 50, 1e-2);
    }
}

TEST(FaceCameraTest, FacesAwayFromTheCameraOnTheMaskedAxes) {
    World world;
    SceneObject* cam = world.CreateObject("Cam");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->SetPosition({0, 5, -5});
    auto* label = world.CreateObject("Label")->AddComponent<FaceCamera>();
    label->object().SetPosition({5, 0, 0});
    world.Step(0.1f);
    // Only the turn about the vertical axis: forward lies flat, pointing away from the camera.
    Vec3 f = label->object().forward();
    EXPECT_NEAR(f.y, 0, 1e-4f);
    // From camera to label is (5, -5, 5); dropping the vertical part leaves (5, 0, 5).
    Vec3 away = Vec3{5, 0, 5}.Normalized();
    EXPECT_NEAR(Vec3::Dot(f, away), 1, 1e-4f);

    // With all axes tracked the label also tilts, so the full direction from the camera is
    // expected, height difference included.
    label->trackingAxes = {1, 1, 1};
    world.Step(0.1f);
    Vec3 fullAway = (label->object().position() - cam->position()).Normalized();
    EXPECT_NEAR(Vec3::Dot(label->object().forward(), fullAway), 1, 1e-4f);

    // Without a main camera the label keeps its rotation.
    Quat before = label->object().rotation();
    world.Destroy(cam);
    world.Step(0.1f);
    // Exact equality is intended, since the rotation must not be written at all.
    EXPECT_EQ(label->object().rotation(), before);
}

} // namespace
} // namespace vt

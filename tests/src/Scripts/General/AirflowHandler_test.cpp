/*
 * Checks how switching an airflow on and off ramps the impellers and shows or silences the
 * particle emitters, and tests two small components, an emitter speed slider and a rotator. The
 * handler tests build a scene, call ToggleAirflows, and then step fixed frames while reading the
 * angle a fan turned or the state of the emitters. The expected angles depend on the frame count,
 * so an extra step anywhere shifts the whole sequence. Log captures confirm that missing settings
 * are reported.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Scripts/General/Airflow.hpp"
#include "Scripts/General/AirflowHandler.hpp"
#include "Scripts/General/SingleRotator.hpp"
#include "components.hpp"
#include "engine/core/log.hpp"
#include "engine/debug/debug_draw.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

// Frames of 1/8 s, exact in binary, so the 1.5 s ramps end on a frame.
constexpr float kDt = 0.125f;

// Two impellers and an airflow object with an emitter and a child emitter.
struct AirflowTest : ::testing::Test {
    World world;
    LogCapture log;
    RotateObject* fans[2] = {};
    SceneObject* flow = nullptr;
    ParticleEmitter* emitters[2] = {};
    AirflowHandler* handler = nullptr;

    // Fields are assigned between BeginBuild and EndBuild so that the handler finds them when it
    // starts. The one frame at the end lets the components start and the emitters release their
    // first particles, which the emitter mode test relies on.
    void Build(bool toggleObject) {
        world.BeginBuild();
        for (int i = 0; i < 2; ++i)
            fans[i] = world.CreateObject("Fan" + std::to_string(i))->AddComponent<RotateObject>();
        flow = world.CreateObject("Airflow");
        emitters[0] = flow->AddComponent<ParticleEmitter>();
        emitters[1] = world.CreateObject("Inner", flow)->AddComponent<ParticleEmitter>();
        handler = world.CreateObject("Modes")->AddComponent<AirflowHandler>();
        handler->airflowObject = flow;
        handler->toggleGameobject = toggleObject;
        handler->impellers = {fans[0], fans[1]};
        world.EndBuild();
        world.Step(kDt);
    }
    // Degrees turned by fan 0 in each of the next `n` frames.
    std::vector<float> Turns(int n) {
        // Reads the angle between the rotations before and after a frame. It gives the size of the
        // turn but not its direction, which is enough while a turn stays below 180 degrees.
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            Quat before = fans[0]->object().localRotation();
            world.Step(kDt);
            out.push_back(Quat::Angle(before, fans[0]->object().localRotation()));
        }
        return out;
    }
};

void ExpectTurns(const std::vector<float>& got, const std::vector<float>& want) {
    // Stops here on a length mismatch, since the loop indexes both lists by the size of got. The
    // assertion leaves only this helper, so the calling test carries on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 0.02f) << "frame " << i;
}

// The ramp runs for 1.5 / 0.125 = 12 frames towards 1.5 x 6 = 9 degrees, hence 9 / 12 = 0.75 per
// frame. The twelfth frame ends the spin-up and already shows the steady 6 instead of 9.
TEST_F(AirflowTest, SpinUpSteadyAndSpinDownFollowTheFrameCount) {
    Build(true);
    EXPECT_EQ(fans[0]->rotationSpeed, 6); // set before the first frame
    handler->ToggleAirflows(true);
    EXPECT_TRUE(fans[0]->isRotating);
    // Two ramps at once would add up and the first frame would turn 1.5 instead of 0.75.
    handler->ToggleAirflows(true); // a second start does nothing
    // 0.75 more per frame up to 8.25, then the steady 6.
    ExpectTurns(Turns(13), {0.75f, 1.5f, 2.25f, 3, 3.75f, 4.5f, 5.25f, 6, 6.75f, 7.5f, 8.25f, 6, 6});
    handler->ToggleAirflows(false);
    EXPECT_FALSE(fans[0]->isRotating);
    // Down from 1.5 x 6 to nothing over 1.5 s, then still.
    ExpectTurns(Turns(14), {9, 8.25f, 7.5f, 6.75f, 6, 5.25f, 4.5f, 3.75f, 3, 2.25f, 1.5f, 0.75f, 0, 0});
}

// The two ramps do not cancel each other. A stop waits for the spin-up to finish, and a restart
// leaves the running spin-down in place, so the turns of both are summed.
TEST_F(AirflowTest, StopDuringSpinUpAndRestartDuringSpinDown) {
    Build(true);
    handler->ToggleAirflows(true);
    // Four frames bring the ramp to 4 x 0.75 = 3, so the next one is 3.75.
    Turns(4);
    handler->ToggleAirflows(false); // only noticed once spin-up has run its 1.5 s
    ExpectTurns(Turns(9), {3.75f, 4.5f, 5.25f, 6, 6.75f, 7.5f, 8.25f, 9, 8.25f});
    // Spinning down at 8.25: a new spin starts and both turn the fan in the same frames.
    handler->ToggleAirflows(true);
    // The old ramp falls by 0.75 a frame while the new one rises by 0.75, so the sum stays at
    // 8.25.
    ExpectTurns(Turns(2), {7.5f + 0.75f, 6.75f + 1.5f});
}

TEST_F(AirflowTest, ZeroTimeScaleFreezesTheRampsButNotTheSteadyTurn) {
    Build(true);
    handler->ToggleAirflows(true);
    // Three frames reach 3 x 0.75 = 2.25, the value that then repeats while time stands still: the
    // ramp position comes from scaled time, but the turn is still applied in each frame.
    Turns(3);
    world.time.timeScale = 0;
    ExpectTurns(Turns(3), {2.25f, 2.25f, 2.25f});
    world.time.timeScale = 1;
    // Nine more frames finish the ramp and the rest run at the steady speed, so the next pause
    // falls in the steady phase.
    Turns(12);
    world.time.timeScale = 0;
    ExpectTurns(Turns(2), {6, 6});
    handler->ToggleAirflows(false);
    ExpectTurns(Turns(3), {9, 9, 9}); // a spin-down that never ends
}

TEST_F(AirflowTest, ObjectModeHidesTheAirflowUntilSwitchedOn) {
    Build(true);
    EXPECT_FALSE(flow->activeSelf());
    EXPECT_FALSE(handler->airflowEnabled);
    // The emitter on the object and the one on its child are both collected, although the object
    // has been switched off.
    ASSERT_EQ(handler->airflowSystems.size(), 2u);
    handler->ToggleAirflows(true);
    handler->ToggleAirflows(true);
    EXPECT_TRUE(flow->activeSelf());
    EXPECT_TRUE(handler->airflowEnabled);
    for (int i = 0; i < 10; ++i)
        world.Step(kDt);
    // The child's emitter runs too, because activating the parent object brings its children back
    // with it.
    EXPECT_GT(emitters[1]->particleCount(), 0);
    handler->ToggleAirflows(false);
    EXPECT_FALSE(flow->activeSelf());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AirflowTest, EmitterModeStopsEmissionAndLetsParticlesLiveOut) {
    Build(false);
    EXPECT_TRUE(flow->activeSelf());
    EXPECT_TRUE(emitters[0]->isEmitting()); // as the scene started them
    handler->ToggleAirflows(false);
    EXPECT_FALSE(emitters[0]->isEmitting());
    EXPECT_FALSE(emitters[1]->isEmitting());
    EXPECT_TRUE(flow->activeSelf());
    world.Step(kDt);
    EXPECT_GT(emitters[0]->particleCount(), 0); // still in the air
    // These 20 frames last 2.5 s, long enough for the particles already emitted to expire with
    // none replacing them.
    for (int i = 0; i < 20; ++i)
        world.Step(kDt);
    EXPECT_EQ(emitters[0]->particleCount(), 0);
    handler->ToggleAirflows(true);
    EXPECT_TRUE(emitters[1]->isEmitting());
}

// The airflowEnabled flag follows the airflow object and not the fans, so it stays false here
// while the fan runs. The empty second entry must not keep the first from switching, and the
// warning counts entries from 0.
TEST_F(AirflowTest, WithoutAnAirflowObjectOnlyTheImpellersSwitchAndEmptyEntriesAreSkipped) {
    world.BeginBuild();
    fans[0] = world.CreateObject("Fan")->AddComponent<RotateObject>();
    handler = world.CreateObject("Modes")->AddComponent<AirflowHandler>();
    handler->impellers = {fans[0], nullptr};
    world.EndBuild();
    world.Step(kDt);
    handler->ToggleAirflows(true);
    EXPECT_TRUE(fans[0]->isRotating);
    EXPECT_FALSE(handler->airflowEnabled);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "AirflowHandler on 'Modes': impeller 1 is not set; skipped."));
}

// The scripted backend stands in for a drawn slider and records its calls, so the test can find
// the slider by its empty label and set its value without a window.
TEST(AirflowSliderTest, SliderSetsTheSimulationSpeedOfItsEmitter) {
    World world;
    LogCapture log;
    ScriptedDebugBackend backend;
    DebugDraw::Install(world).SetBackend(&backend);
    SceneObject* o = world.CreateObject("Stream");
    auto* e = o->AddComponent<ParticleEmitter>();
    auto* slider = o->AddComponent<Airflow>();
    world.Step(0.1f);
    const DebugCall* call = backend.FindLast(DebugCallKind::Slider, "");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->rect, (Rect{25, 45, 100, 30}));
    EXPECT_EQ(call->maxValue, 5);
    EXPECT_EQ(e->simulationSpeed, 1);
    backend.SetSlider("", 3.5f);
    // The value has to pass from the backend to hSliderValue and from there to the emitter, so two
    // frames run before both are compared.
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(slider->hSliderValue, 3.5f);
    EXPECT_EQ(e->simulationSpeed, 3.5f);

    world.CreateObject("Bare")->AddComponent<Airflow>();
    world.Step(0.1f);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Airflow on 'Bare' needs a ParticleEmitter on the same object."));
}

TEST(SingleRotatorTest, TurnsPerFrameWhateverTheFrameTime) {
    World world;
    auto* r = world.CreateObject("R")->AddComponent<SingleRotator>();
    world.Step(0.1f);
    EXPECT_EQ(r->object().localRotation(), Quat::Identity()); // no axis, no speed
    r->rotationAxis = {0, 0, 1};
    r->currentSpeed = 0.5f;
    // The two frames differ tenfold in length yet together turn 10 degrees, so speed 0.5 means 5
    // degrees per frame.
    world.Step(0.1f);
    world.Step(1.0f);
    EXPECT_NEAR(r->object().localEulerAngles().z, 10, 1e-3f);
    EXPECT_EQ(r->thisTransform.get(), &r->object());
}

} // namespace
} // namespace vt

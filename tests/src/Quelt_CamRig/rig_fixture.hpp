#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Quelt_CamRig/MouseWheelExtension.hpp"
#include "Quelt_CamRig/Quelt_CamRig.hpp"
#include "Quelt_CamRig/Quelt_CamRig_FadeEntity.hpp"
#include "components.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/world.hpp"

namespace vt {

// Reads the rig's private state.
struct QueltCamRigProbe {
    static float& TimeSinceLastTouch(Quelt_CamRig& r) { return r.TimeSinceLastTouch; }
    static float AutoRotateOffset(const Quelt_CamRig& r) { return r.AutoRotateOffset; }
    static float Progress(const Quelt_CamRig& r) { return r.myFlightProgress; }
    static bool LockedByMouse(const Quelt_CamRig& r) { return r.LockedByMouse; }
    static bool LockedByTouch(const Quelt_CamRig& r) { return r.LockedByTouch; }
    static bool OldLockstate(const Quelt_CamRig& r) { return r.oldLockstate; }
    static Vec2 Mousedelta(const Quelt_CamRig& r) { return r.Mousedelta; }
    static Vec2 MouselastPos(const Quelt_CamRig& r) { return r.MouselastPos; }
    static bool HasWheel(const Quelt_CamRig& r) { return static_cast<bool>(r.mouseWheelExtension); }
    static float FixOverSpin(float s, float t) { return Quelt_CamRig::FixOverSpin(s, t); }
};

// Counts the rig's process-wide events while alive.
struct EventCounter {
    int departs = 0, arrivals = 0, clicks = 0;
    // Departs and arrivals in the order they came; clicks are not listed.
    std::vector<std::string> order;
    // The handlers are static and find their counter through this pointer, so one counter at most
    // may be alive at a time; a second would take over the counts.
    static EventCounter* current;
    EventCounter() {
        current = this;
        Quelt_CamRig::DepartEvent.Add(&EventCounter::OnDepart);
        Quelt_CamRig::ArrivedEvent.Add(&EventCounter::OnArrive);
        Quelt_CamRig::UIClicked.Add(&EventCounter::OnClick);
    }
    ~EventCounter() {
        // Unhooked before the pointer is cleared, because the handlers use it without a null
        // check.
        Quelt_CamRig::DepartEvent.Remove(&EventCounter::OnDepart);
        Quelt_CamRig::ArrivedEvent.Remove(&EventCounter::OnArrive);
        Quelt_CamRig::UIClicked.Remove(&EventCounter::OnClick);
        current = nullptr;
    }
    static void OnDepart(SceneObject*) {
        ++current->departs;
        current->order.push_back("depart");
    }
    static void OnArrive(SceneObject*) {
        ++current->arrivals;
        current->order.push_back("arrive");
    }
    static void OnClick() { ++current->clicks; }
};
// Inline, so that the test files including this header share one definition.
inline EventCounter* EventCounter::current = nullptr;

// A rig on "Rig" with its camera on "Rig/Cam" on a 1000 x 700 screen, limits whose targets equal
// them (0..90 degrees, 0..10 units), field of view 60.
struct RigTest : ::testing::Test {
    static constexpr float kDt = 1.0f / 60.0f;
    World world;
    LogCapture log;
    // Declared after the world, so it is destroyed first and its handlers are gone by the time the
    // world comes down.
    EventCounter events;
    Quelt_CamRig* rig = nullptr;
    Camera* cam = nullptr;
    MouseWheelExtension* wheel = nullptr;

    void SetUp() override {
        RegisterAllComponents();
        world.screenWidth = 1000;
        world.screenHeight = 700;
    }

    // `configure` runs on the rig before its set-up.
    template <class F> void Build(F&& configure, bool withWheel = true) {
        world.BeginBuild();
        SceneObject* pivot = world.CreateObject("Rig");
        SceneObject* camObj = world.CreateObject("Cam", pivot);
        cam = camObj->AddComponent<Camera>();
        if (withWheel) {
            wheel = pivot->AddComponent<MouseWheelExtension>();
            // Bound before EndBuild, since an unbound action is warned about and left disabled.
            wheel->mouseWheelAction.binding = InputAction::Binding::MouseScroll;
        }
        rig = pivot->AddComponent<Quelt_CamRig>();
        rig->HighestPointTarget = 90;
        rig->maxDistanceTarget = 10;
        rig->FoVTarget = 60;
        // Called after the values above so that a test can override them.
        configure(*rig);
        world.EndBuild();
    }
    void Build() {
        Build([](Quelt_CamRig&) {});
    }

    static CamPos Pos(std::string name, Vec3 target, float yaw, float up = 0.5f, float dist = 0.5f,
                      float fov = 60) {
        // The limits 0..90 and 0..10 match those of the built rig, so a flight to such a position
        // leaves them as they are.
        return CamPos(std::move(name), target, yaw, up, dist, fov, 0, 90, 0, 10, false, false);
    }

    // One frame; `feed` gives the frame's input events.
    template <class F> void Frame(F&& feed, float dt = kDt) {
        world.input.BeginFrame();
        feed(world.input);
        world.Step(dt);
    }
    void Frame(float dt = kDt) {
        Frame([](Input&) {}, dt);
    }
    void Run(float seconds, float dt = kDt) {
        // Rounded to the nearest frame; plain truncation could turn 0.3 s, which is 18 frames,
        // into 17 through float error.
        int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i)
            Frame(dt);
    }
    // Frames until the rig arrives (or `limit` seconds); returns the seconds taken, -1 if none.
    float RunUntilArrival(float limit = 10, float dt = kDt) {
        // Remembered so that arrivals from before this call do not end the run.
        int before = events.arrivals;
        for (int i = 1; i <= static_cast<int>(limit / dt); ++i) {
            Frame(dt);
            if (events.arrivals > before) return static_cast<float>(i) * dt;
        }
        return -1;
    }
};

} // namespace vt

/*
 * Checks when a world calls its components and in what order, and how objects are found, destroyed
 * and transformed. Recorder components write each call to the shared journal, and the tests
 * compare it with the exact expected sequence. The journal outlives a single test, so SetUp
 * empties it, and tests clear it again before the part they want to observe. The World is a
 * fixture member and therefore new for each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "recorder.hpp"

using namespace vt;
using ::testing::ElementsAre;

namespace {

class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTestTypes();
        Journal().clear();
    }
    World world;
};

// A component that routes one routine through every stage of a frame.
class StageRoutine : public Recorder {
  public:
    Routine Body() {
        Note("routine.first");
        co_await NextFrame{};
        Note("routine.next");
        co_await EndOfFrame{};
        Note("routine.eof");
    }
    // The base call comes first so that "start" is noted before the routine's first entry.
    void OnStart() override {
        Recorder::OnStart();
        StartRoutine(Body());
    }
};

TEST_F(Lifecycle, FrameRunsUpdatesThenRoutinesThenLateThenDebugThenEndOfFrame) {
    SceneObject* o = world.CreateObject("A");
    o->AddComponent<StageRoutine>();
    // Both calls happen inside AddComponent, before any Step.
    EXPECT_THAT(Journal(), ElementsAre("r.create", "r.enable"));
    Journal().clear();
    world.Step(0.1f);
    // Start runs before the first frame; the routine's first step runs inside the start call.
    EXPECT_THAT(Journal(), ElementsAre("r.start(0)", "r.routine.first", "r.frame", "r.late", "r.debug"));
    Journal().clear();
    world.Step(0.1f);
    // NextFrame resumes after the frame updates but before the late ones, while EndOfFrame resumes
    // in that same frame once debug drawing is over.
    EXPECT_THAT(Journal(), ElementsAre("r.frame", "r.routine.next", "r.late", "r.debug", "r.routine.eof"));
}

TEST_F(Lifecycle, DisableEnableDestroyAndReferences) {
    SceneObject* parent = world.CreateObject("Parent");
    SceneObject* child = world.CreateObject("Child", parent);
    auto* r = child->AddComponent<Recorder>();
    r->recordFrames = false;
    // These references do not keep their targets alive; they must turn empty when the target is
    // destroyed.
    Ref<Recorder> ref(r);
    Ref<SceneObject> childRef(child);
    world.Step(0.1f);
    Journal().clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    r->SetEnabled(false);    // already not live: nothing more
    parent->SetActive(true); // still disabled
    r->SetEnabled(true);
    // A component is live when it is enabled and its object is active in the hierarchy. Only
    // changes of that combined state are reported, so the four calls above give one disable and
    // one enable.
    EXPECT_THAT(Journal(), ElementsAre("r.disable", "r.enable"));

    Journal().clear();
    world.Destroy(parent);
    // Destroying the parent takes the child along, and the callbacks run inside Destroy, not at
    // the next Step.
    EXPECT_THAT(Journal(), ElementsAre("r.disable", "r.destroy"));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world.FindByPath("Parent"), nullptr);
    world.Step(0.1f); // frees memory; the references still read as none
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(Lifecycle, InactiveObjectCreatesOnFirstActivation) {
    SceneObject* o = world.CreateObject("A");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    r->recordFrames = false;
    world.Step(0.1f);
    // Even a full frame does not create a component on an object that has never been active.
    EXPECT_TRUE(Journal().empty());
    o->SetActive(true);
    world.Step(0.1f);
    EXPECT_THAT(Journal(), ElementsAre("r.create", "r.enable", "r.start(0)"));
}

TEST_F(Lifecycle, QuitRunsOnceOnLiveComponents) {
    auto* a = world.CreateObject("A")->AddComponent<Recorder>();
    a->recordFrames = false;
    auto* b = world.CreateObject("B")->AddComponent<Recorder>();
    b->label = "b";
    b->SetEnabled(false);
    Journal().clear();
    world.Quit();
    world.Quit();
    // The disabled component "b" is not told, and the second Quit adds nothing.
    EXPECT_THAT(Journal(), ElementsAre("r.quit"));
}

TEST_F(Lifecycle, BadFrameTimesAreTreatedAsZeroWithAWarning) {
    LogCapture log;
    for (float dt :
         {std::numeric_limits<float>::quiet_NaN(), -1.0f, std::numeric_limits<float>::infinity()}) {
        world.Step(dt);
        EXPECT_EQ(world.time.deltaTime, 0.0f);
    }
    // The clock has not moved at all, so exact comparison is right.
    EXPECT_EQ(world.time.time, 0.0);
    // One warning for each bad value.
    EXPECT_EQ(log.Entries().size(), 3u);
    world.Step(0); // a paused frame is fine
    EXPECT_EQ(log.Entries().size(), 3u);
}

TEST_F(Lifecycle, TimeScaleScalesFrameTimeAndClock) {
    world.time.timeScale = 0.5f;
    world.Step(0.2f);
    EXPECT_FLOAT_EQ(world.time.deltaTime, 0.1f);
    EXPECT_FLOAT_EQ(world.time.unscaledDeltaTime, 0.2f);
    // The product is 0.1 in float, which differs from the double 0.1 by about 1.5e-9.
    EXPECT_NEAR(world.time.time, 0.1, 1e-7);
    EXPECT_EQ(world.time.frameCount, 1);
}

TEST_F(Lifecycle, FindsComponentsOnChildrenParentsAndByTag) {
    SceneObject* root = world.CreateObject("Root");
    SceneObject* a = world.CreateObject("A", root);
    SceneObject* b = world.CreateObject("B", a);
    b->tag = "Special";
    auto* rb = b->AddComponent<Recorder>();
    EXPECT_EQ(root->FindComponentInChildren<Recorder>(), rb);
    // The search upwards begins at the object itself.
    EXPECT_EQ(b->FindComponentInParents<Recorder>(), rb);
    EXPECT_EQ(world.FindWithTag("Special"), b);
    EXPECT_EQ(world.FindFirst<Recorder>(), rb);
    EXPECT_EQ(world.FindByPath("Root/A/B"), b);
    // B stays active itself but is hidden through A, so searches skip it unless asked to include
    // inactive objects.
    a->SetActive(false);
    EXPECT_EQ(root->FindComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->FindComponentInChildren<Recorder>(true), rb);
    EXPECT_EQ(world.FindWithTag("Special"), nullptr);
    EXPECT_EQ(world.FindFirst<Recorder>(), nullptr);
}

TEST_F(Lifecycle, TransformsComposeThroughParents) {
    SceneObject* p = world.CreateObject("P");
    p->SetPosition({1, 0, 0});
    p->SetRotation(Quat::Euler(0, 90, 0));
    p->SetLocalScale({2, 2, 2});
    SceneObject* c = world.CreateObject("C", p);
    c->SetLocalPosition({0, 0, 1});
    // Scale, rotation, then translation: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (3, 0,
    // 0).
    Vec3 wp = c->position();
    EXPECT_NEAR(wp.x, 3, 1e-5); // forward of a yaw-90 parent is +x, scaled by 2
    EXPECT_NEAR(wp.z, 0, 1e-5);
    EXPECT_NEAR(c->forward().x, 1, 1e-5);
    // Reparenting keeps the world pose.
    c->SetParent(nullptr);
    EXPECT_NEAR(c->position().x, 3, 1e-5);
    EXPECT_NEAR(c->forward().x, 1, 1e-5);
    c->SetParent(p);
    // Back under P the local offset is recomputed from the world pose: (3 - 1) / 2 = 1.
    EXPECT_NEAR(c->localPosition().z, 1, 1e-5);
    // A positive pitch looks down.
    c->SetRotation(Quat::Euler(30, 0, 0));
    // The exact value is -sin(30) = -0.5.
    EXPECT_LT(c->forward().y, -0.49f);
    c->Translate({0, 0, 1}, Space::World);
    // Along its own pitched axis the object would gain only cos(30) = 0.87 in z.
    EXPECT_NEAR(c->position().z, 1, 1e-5);
}

} // namespace

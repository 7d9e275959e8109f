#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

// A model whose "Lid" moves up 1 unit and turns 90 degrees over a 1 s explode clip; the reverse
// clip brings it back. "Explode" drives the transitions; "Speed" scales both states.
struct ClipTest : ::testing::Test {
    World world;
    LogCapture log;
    Animator* anim = nullptr;
    SceneObject* lid = nullptr;
    void SetUp() override {
        SceneObject* model = world.CreateObject("Model");
        lid = world.CreateObject("Lid", world.CreateObject("Body", model));
        anim = model->AddComponent<Animator>();
        AnimationClip out{"Out", 1, false, {}};
        out.tracks.push_back({"Body/Lid", TrackProperty::Position, {{1, {0, 1, 0}}, {0, {0, 0, 0}}}});
        out.tracks.push_back({"Body/Lid", TrackProperty::Rotation, {{0, {0, 0, 0}}, {1, {0, 90, 0}}}});
        AnimationClip in{"In", 1, false, {}};
        in.tracks.push_back({"Body/Lid", TrackProperty::Position, {{0, {0, 1, 0}}, {1, {0, 0, 0}}}});
        anim->clips = {out, in};
        anim->parameters = {{"Speed", AnimatorParameterType::Float, 1},
                            {"Explode", AnimatorParameterType::Bool}};
        anim->states = {{"Assembled"}, {"Exploding"}, {"Assembling"}};
        anim->states[1].clip = "Out";
        anim->states[1].speedParameter = "Speed";
        anim->states[2].clip = "In";
        anim->states[2].speedParameter = "Speed";
        anim->transitions = {{"", "Exploding", "Explode", true, 0, 0},
                             {"Exploding", "Assembling", "Explode", false, 0, 0}};
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i)
            world.Step(0.02f);
    }
};

TEST_F(ClipTest, BoolParameterSwitchesStatesAndTheClipPosesTheDescendantAtItsSpeed) {
    Run(0.5f);
    EXPECT_EQ(anim->currentStateName(), "Assembled");
    EXPECT_EQ(lid->localPosition(), Vec3(0, 0, 0));

    anim->SetBool("Explode", true);
    Run(0.5f);
    EXPECT_EQ(anim->currentStateName(), "Exploding");
    // Keys given out of order are sorted; 0.5 s into the 1 s clip.
    EXPECT_NEAR(lid->localPosition().y, 0.5f, 0.021f);
    EXPECT_NEAR(lid->localEulerAngles().y, 45, 2);
    Run(1);
    EXPECT_NEAR(lid->localPosition().y, 1, 1e-5f); // held at the end
    EXPECT_NEAR(lid->localEulerAngles().y, 90, 0.01f);

    anim->SetFloat("Speed", 10);
    anim->SetBool("Explode", false);
    Run(0.06f);
    EXPECT_EQ(anim->currentStateName(), "Assembling");
    EXPECT_NEAR(lid->localPosition().y, 0.5f, 0.11f);
    Run(0.1f);
    EXPECT_NEAR(lid->localPosition().y, 0, 1e-5f);
    // The rotation has no track in the return clip, so it stays.
    EXPECT_NEAR(lid->localEulerAngles().y, 90, 0.01f);
    for (const LogEntry& e : log.Entries())
        ADD_FAILURE() << e.message;
}

TEST_F(ClipTest, CrossFadeBlendsThePosesAndTheTargetKeepsItsTime) {
    anim->transitions[0].duration = 0.5f; // half a cycle of "Assembled", 0.5 s
    anim->states[0].clip = "Out";         // held at its start: the assembled pose
    anim->states[0].speedParameter = "";
    anim->states[0].speed = 0;
    anim->SetBool("Explode", true);
    Run(0.26f);
    EXPECT_TRUE(anim->isInTransition());
    // Halfway through the fade: half of the target's pose at a quarter of its clip.
    EXPECT_NEAR(lid->localPosition().y, 0.5f * 0.26f, 0.03f);
    Run(0.5f);
    EXPECT_FALSE(anim->isInTransition());
    EXPECT_EQ(anim->currentStateName(), "Exploding");
    EXPECT_NEAR(anim->normalizedTime(), 0.76f, 0.03f);
    EXPECT_NEAR(lid->localPosition().y, 0.76f, 0.03f);
}

TEST_F(ClipTest, BadNamesAreReportedOnceAndSkipped) {
    anim->clips[0].tracks[0].path = "Body/Missing";
    anim->states[2].clip = "Nope";
    anim->states[1].speedParameter = "Explode"; // a bool, not a float
    anim->transitions.push_back({"", "Assembled", "Missing", true, 0, 0});
    anim->SetBool("Explode", true);
    Run(1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Animator on 'Model': clip 'Out' animates 'Body/Missing', which is "
                             "not below the animator; that track is skipped."));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Animator on 'Model': state 'Assembling' plays no clip 'Nope'."));
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning,
        "Animator on 'Model': state 'Exploding' has no float parameter 'Explode' for its speed."));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Animator on 'Model': transition '' -> 'Assembled' has no bool "
                             "parameter 'Missing'; it never fires."));
    EXPECT_EQ(log.Entries().size(), 4u);
    // The rotation track still plays; the skipped position track leaves the lid where it was.
    EXPECT_NEAR(lid->localEulerAngles().y, 90, 0.01f);
    EXPECT_EQ(lid->localPosition(), Vec3(0, 0, 0));
    anim->SetFloat("Speed", NAN);
    Run(0.1f);
    EXPECT_EQ(anim->currentStateName(), "Exploding");
}

} // namespace
} // namespace vt

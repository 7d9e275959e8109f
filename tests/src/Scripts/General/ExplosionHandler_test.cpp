/*
 * Checks that exploding a model and putting it back together sets the animator's parameters and
 * sends the camera rig to the matching saved position. SetUp extends the rig fixture with an
 * animator and a handler that refers to both. Each test calls the handler, reads the animator at
 * once, and runs the rig until arrival where a flight is expected.
 */
#include "Scripts/General/ExplosionHandler.hpp"

#include "src/Quelt_CamRig/rig_fixture.hpp"

namespace vt {
namespace {

// The rig with "Default" and "Exploded" positions and a model animator with both parameters.
struct ExplosionTest : RigTest {
    Animator* anim = nullptr;
    ExplosionHandler* handler = nullptr;
    void SetUp() override {
        // The base fixture has to be set up first, since Build and the scene objects below use its
        // world and rig.
        RigTest::SetUp();
        Build([](Quelt_CamRig& r) {
            r.SavedPositions = {Pos("Default", {0, 0, 0}, 0), Pos("Exploded", {0, 1, 0}, 120, 0.3f, 0.8f)};
        });
        world.BeginBuild();
        SceneObject* model = world.CreateObject("Model");
        anim = model->AddComponent<Animator>();
        anim->parameters = {{"Speed", AnimatorParameterType::Float},
                            {"Explode", AnimatorParameterType::Bool}};
        handler = world.CreateObject("Modes")->AddComponent<ExplosionHandler>();
        handler->animator = anim;
        handler->camRig = rig;
        handler->explodedViewName = "Exploded";
        world.EndBuild();
        Run(0.5f);
        events.order.clear();
    }
    // Gives an empty string when the rig has no target, so a comparison fails cleanly instead of
    // reading through null.
    std::string Target() const { return rig->NowTarget ? rig->NowTarget->name : ""; }
};

TEST_F(ExplosionTest, ExplodeAndReturnSetTheParametersAndFly) {
    EXPECT_EQ(handler->minMaxSpeed, Vec2(1, 10));
    EXPECT_EQ(handler->defaultViewName, "Default");
    handler->Explode(true);
    // Explode(true) takes the x of minMaxSpeed, 1, and Explode(false) takes the y, 10.
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 1);
    EXPECT_TRUE(anim->GetBool("Explode"));
    EXPECT_TRUE(rig->inFlight);
    EXPECT_EQ(Target(), "Exploded");
    EXPECT_GT(RunUntilArrival(), 0);
    Run(2);
    EXPECT_NEAR(rig->LeftRightActual, 120, 1);

    handler->Explode(false);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 10);
    EXPECT_FALSE(anim->GetBool("Explode"));
    EXPECT_EQ(Target(), "Default");
    EXPECT_GT(RunUntilArrival(), 0);
    EXPECT_EQ(events.departs, 2);
}

TEST_F(ExplosionTest, DisableExplodeAndAnUnknownViewName) {
    handler->DisableExplode(false);
    EXPECT_FALSE(rig->inFlight);
    EXPECT_EQ(events.departs, 0);
    // Moves Speed away from its earlier value, so that reading 10 afterwards proves it was
    // written.
    anim->SetFloat("Speed", 3);
    handler->DisableExplode(true); // already assembled: parameters again, and a flight home
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 10);
    EXPECT_EQ(events.departs, 1);
    RunUntilArrival();

    // The animator does not depend on the view lookup: an unknown name only prevents the flight,
    // so the departure count stays at 1.
    handler->explodedViewName = "Nowhere";
    handler->Explode(true);
    EXPECT_TRUE(anim->GetBool("Explode")); // the model still explodes
    EXPECT_FALSE(rig->inFlight);
    EXPECT_EQ(events.departs, 1);
}

TEST_F(ExplosionTest, MissingReferencesAreReported) {
    // With both references empty, one call must report both; the missing animator must not end it
    // before the camera is checked.
    handler->animator = nullptr;
    handler->camRig = nullptr;
    handler->Explode(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "ExplosionHandler on 'Modes': no animator is set; the model does not move."));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "ExplosionHandler on 'Modes': no camRig is set; the camera stays."));
}

} // namespace
} // namespace vt

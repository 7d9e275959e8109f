/*
 * Checks particle emitters by stepping a world and reading their particle counts. Play, Stop and
 * activation act on a root emitter and, unless told otherwise, on its child. Counts follow from
 * rate times simulated time, limited by lifetime and capacity, so most expectations allow one
 * particle either way. Random is global state, which is why it is seeded before emission.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/render/particles.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

constexpr float kDt = 1.0f / 50;

// A root emitter with one child emitter, 10 particles a second each, 1 s lifetime.
struct ParticlesTest : ::testing::Test {
    World world;
    ParticleEmitter* root = nullptr;
    ParticleEmitter* child = nullptr;
    void SetUp() override {
        Random::Seed(7);
        root = Make("Root", nullptr);
        child = Make("Child", &root->object());
        child->object().SetLocalPosition({0, 1, 0});
    }
    ParticleEmitter* Make(const char* name, SceneObject* parent) {
        auto* e = world.CreateObject(name, parent)->AddComponent<ParticleEmitter>();
        e->rate = 10;
        e->lifetime = 1;
        // Off by default here, so a test decides itself when emission starts.
        e->playOnEnable = false;
        return e;
    }
    // Adding 0.5 rounds the step count; a quotient such as 29.9999 would otherwise lose a step.
    void Run(float seconds, float dt = kDt) {
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i)
            world.Step(dt);
    }
};

TEST_F(ParticlesTest, PlayAndStopReachChildrenAndStoppedParticlesLiveOut) {
    root->Play();
    EXPECT_TRUE(child->isEmitting());
    Run(2);
    // 10 a second for a 1 s life: a steady 10 or so in the air.
    EXPECT_NEAR(root->particleCount(), 10, 1);
    EXPECT_NEAR(child->particleCount(), 10, 1);
    root->Stop();
    EXPECT_FALSE(child->isEmitting());
    // About the half of the particles younger than 0.5 s at the stop are still alive.
    Run(0.5f);
    EXPECT_GT(root->particleCount(), 0);
    EXPECT_LT(root->particleCount(), 8);
    // Now 1.1 s after the stop, longer than the 1 s lifetime, so even the youngest particle is
    // gone.
    Run(0.6f);
    EXPECT_EQ(root->particleCount(), 0);
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_FALSE(root->isPlaying());

    // Without children, and stopping with a clear.
    root->Play(false);
    EXPECT_FALSE(child->isEmitting());
    Run(0.5f);
    root->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(root->particleCount(), 0);
}

TEST_F(ParticlesTest, SeededRunsRepeatAndParticlesFollowTheirVelocity) {
    // Each run reseeds and builds its own world, so two runs can only agree through the seed.
    auto sample = [](float gravityY) {
        Random::Seed(42);
        World w;
        auto* e = w.CreateObject("E")->AddComponent<ParticleEmitter>();
        e->spreadAngle = 30;
        e->speedVariation = 0.5f;
        e->gravity = {0, gravityY, 0};
        for (int i = 0; i < 40; ++i)
            w.Step(kDt);
        // Copied out because the emitter dies with the local world.
        std::vector<Particle> out(e->particles().begin(), e->particles().end());
        return out;
    };
    auto a = sample(0), b = sample(0);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Exact equality: a repeated seed must give identical positions, not similar ones.
        EXPECT_EQ(a[i].position, b[i].position);
        // No gravity: straight lines out of the emitter at the speed they left with, inside the cone.
        Vec3 back = a[i].position - a[i].velocity * a[i].age;
        EXPECT_NEAR(back.Length(), 0, 1e-3f);
        // spreadAngle is measured from the axis, so 30 means a cone 60 degrees wide; the extra
        // 0.01 absorbs rounding.
        EXPECT_LE(Vec3::Angle(a[i].velocity, Vec3::Forward()), 30.01f);
        EXPECT_GT(a[i].color.a, 0);
        EXPECT_LT(a[i].color.a, 1.01f);
    }
    auto fall = sample(-10);
    ASSERT_EQ(fall.size(), a.size());
    // The same seed gives both first particles the same launch, so gravity alone accounts for the
    // difference.
    EXPECT_LT(fall[0].position.y, a[0].position.y);
}

TEST_F(ParticlesTest, SimulationSpeedScalesTimeAndBadStepsDoNothing) {
    root->Play(false);
    root->simulationSpeed = 0;
    Run(1);
    EXPECT_EQ(root->particleCount(), 0);
    root->simulationSpeed = 2;
    // 0.25 s at double speed is 0.5 s of emission, about 5 particles.
    Run(0.25f);
    EXPECT_NEAR(root->particleCount(), 5, 1); // half a second of emission
    int n = root->particleCount();
    for (float bad : {0.0f, -1.0f, NAN})
        root->Simulate(bad);
    EXPECT_EQ(root->particleCount(), n);
    root->simulationSpeed = NAN;
    // With a NaN speed time stands still: nothing is emitted and nothing ages out.
    Run(0.5f);
    EXPECT_EQ(root->particleCount(), n);
}

TEST_F(ParticlesTest, CapacityCapsAHugeRateAndAOneShotEnds) {
    root->rate = 1e9f;
    root->maxParticles = 50;
    root->Play(false);
    // 1e9 a second over 10 s calls for 1e10 particles, more than a 32-bit int can hold, so the cap
    // must apply before any such count is used.
    world.Step(10); // one long stall
    EXPECT_EQ(root->particleCount(), 50);
    root->Stop(false, ParticleStopBehavior::StopEmittingAndClear);

    root->rate = 10;
    root->looping = false;
    root->duration = 0.5f;
    root->Play(false);
    // Emission ends at 0.5 s with about 5 particles, and at 0.6 s none has reached its 1 s
    // lifetime.
    Run(0.6f);
    EXPECT_FALSE(root->isEmitting());
    EXPECT_NEAR(root->particleCount(), 5, 1);
}

TEST_F(ParticlesTest, HidingClearsAndShowingPlaysAgainWhenSetToPlayOnEnable) {
    root->playOnEnable = true;
    child->playOnEnable = true;
    root->Play();
    Run(0.5f);
    root->object().SetActive(false);
    // Read without a step in between: hiding clears at once, and the child stops along with its
    // parent.
    EXPECT_EQ(root->particleCount(), 0);
    EXPECT_FALSE(child->isEmitting());
    root->object().SetActive(true);
    EXPECT_TRUE(root->isEmitting());
    EXPECT_TRUE(child->isEmitting());
}

} // namespace
} // namespace vt

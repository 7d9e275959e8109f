#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"

namespace vt {

struct Particle {
    Vec3 position; // world space
    Vec3 velocity; // world units per second
    Color color;
    float size = 0;
    float age = 0;
    float lifetime = 1;
};

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

// A CPU particle emitter. Particles live in world space, so moving the emitter leaves those already
// emitted where they are; the viewer draws particles() as coloured points of their size. Each
// emitter draws its own random stream, seeded from the global generator when it is created, so a
// seeded run repeats exactly.
class ParticleEmitter : public Component {
  public:
    bool playOnEnable = true;
    bool looping = true;
    float duration = 5;          // seconds of emission after Play when not looping
    float rate = 20;             // particles per second
    float lifetime = 2;          // seconds
    float lifetimeVariation = 0; // fraction of the lifetime, either way
    float startSpeed = 1;
    float speedVariation = 0; // fraction, either way
    Vec3 direction{0, 0, 1};  // emission axis in the emitter's own frame
    float spreadAngle = 15;   // cone half-angle around the axis, degrees
    float shapeRadius = 0;    // particles start within this sphere around the emitter
    float startSize = 0.05f, endSize = 0.05f;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    Vec3 gravity{0, 0, 0}; // world units per second squared
    float drag = 0;        // fraction of the velocity lost per second
    int maxParticles = 500;
    float simulationSpeed = 1;

    // Starts emitting; with children, every emitter on the active descendants too.
    void Play(bool withChildren = true);
    // Stops emitting; by default particles already emitted live out their lifetime.
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    bool isEmitting() const { return emitting_; }
    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    std::span<const Particle> particles() const { return particles_; }
    // Advances by `dt` seconds of simulation time; the frame step passes the frame time times
    // simulationSpeed.
    void Simulate(float dt);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

  private:
    template <class F> void ForSelfAndChildren(bool withChildren, F&& f);
    float Next01();
    void Emit(float ageSpread);
    int Capacity() const;

    std::vector<Particle> particles_;
    std::vector<ParticleEmitter*> scratch_;
    uint64_t rng_ = 0x9E3779B97F4A7C15ull;
    float emitAccumulator_ = 0;
    float emitTime_ = 0;
    bool emitting_ = false;
};

} // namespace vt

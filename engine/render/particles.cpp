#include "engine/render/particles.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/random.hpp"
#include "engine/math/quat.hpp"
#include "engine/math/scalar.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {
// Keeps a designer's typo from reserving gigabytes.
constexpr int kMaxCapacity = 100000;
// A frame longer than this (a stall, a debugger stop) is simulated as this much.
constexpr float kMaxStep = 0.25f;

float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
} // namespace

void ParticleEmitter::OnCreate() {
    // Two draws give the stream 62 bits; splitmix below spreads them.
    uint64_t hi = static_cast<uint64_t>(Random::Range(0, std::numeric_limits<int>::max()));
    uint64_t lo = static_cast<uint64_t>(Random::Range(0, std::numeric_limits<int>::max()));
    rng_ = (hi << 31) ^ lo ^ 0x9E3779B97F4A7C15ull;
    particles_.reserve(static_cast<size_t>(Capacity()));
}

void ParticleEmitter::OnEnable() {
    if (playOnEnable) Play(false);
}

void ParticleEmitter::OnDisable() {
    // A hidden emitter shows nothing when it comes back, as if it had been off all along.
    emitting_ = false;
    particles_.clear();
}

int ParticleEmitter::Capacity() const {
    return std::clamp(maxParticles, 0, kMaxCapacity);
}

template <class F> void ParticleEmitter::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // Member scratch: a reused buffer, and a handler that plays another tree cannot clobber ours
    // because each emitter owns its own.
    scratch_.clear();
    object().FindComponentsInChildren(scratch_);
    if (std::find(scratch_.begin(), scratch_.end(), this) == scratch_.end())
        scratch_.insert(scratch_.begin(), this);
    for (ParticleEmitter* e : scratch_)
        f(*e);
}

void ParticleEmitter::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleEmitter& e) {
        if (!e.emitting_) {
            e.emitTime_ = 0;
            e.emitAccumulator_ = 0;
        }
        e.emitting_ = true;
    });
}

void ParticleEmitter::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleEmitter& e) {
        e.emitting_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) e.particles_.clear();
    });
}

void ParticleEmitter::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleEmitter& e) { e.particles_.clear(); });
}

void ParticleEmitter::OnFrame() {
    float speed = simulationSpeed > 0 ? Finite(simulationSpeed, 0) : 0.0f;
    Simulate(world().time.deltaTime * speed);
}

float ParticleEmitter::Next01() {
    // splitmix64
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleEmitter::Emit(float ageSpread) {
    Particle p;
    float life = Finite(lifetime, 0) * (1 + Finite(lifetimeVariation, 0) * (Next01() * 2 - 1));
    p.lifetime = std::max(life, 1e-3f);
    // A direction inside the cone around the local axis, then into the world.
    float half = Clamp(Finite(spreadAngle, 0), 0.0f, 180.0f) * Deg2Rad;
    float cosT = 1 - Next01() * (1 - std::cos(half));
    float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    float phi = Next01() * 2 * Pi;
    Vec3 local{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
    Vec3 axis = direction.Normalized();
    if (axis.SqrLength() == 0) axis = Vec3::Forward();
    Quat toWorld = object().rotation() * Quat::FromToRotation(Vec3::Forward(), axis);
    float speed = Finite(startSpeed, 0) * (1 + Finite(speedVariation, 0) * (Next01() * 2 - 1));
    p.velocity = toWorld * local * speed;
    Vec3 offset{};
    if (shapeRadius > 0) {
        // Rejection sampling stays uniform inside the sphere; bounded so a bad stream cannot spin.
        for (int i = 0; i < 8; ++i) {
            offset = {Next01() * 2 - 1, Next01() * 2 - 1, Next01() * 2 - 1};
            if (offset.SqrLength() <= 1) break;
        }
        offset *= Finite(shapeRadius, 0);
    }
    p.position = object().position() + offset;
    // Particles born during a long step are spread over it instead of leaving in one clump.
    p.age = Next01() * ageSpread;
    p.position += p.velocity * p.age;
    p.color = startColor;
    p.size = startSize;
    particles_.push_back(p);
}

void ParticleEmitter::Simulate(float dt) {
    if (!(dt > 0)) return; // zero, negative or NaN: no time passed
    dt = std::min(dt, kMaxStep);
    size_t capacity = static_cast<size_t>(Capacity());
    if (particles_.capacity() < capacity) particles_.reserve(capacity);

    // Age, move, and drop the dead by swapping in the last one.
    float keep = Clamp(1 - Finite(drag, 0) * dt, 0.0f, 1.0f);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        float t = p.age / p.lifetime;
        p.color = Color::Lerp(startColor, endColor, t);
        p.size = LerpUnclamped(startSize, endSize, t);
        ++i;
    }

    if (!emitting_) return;
    emitTime_ += dt;
    if (!looping && emitTime_ >= duration) emitting_ = false;
    emitAccumulator_ += std::max(0.0f, Finite(rate, 0)) * dt;
    float whole = std::floor(emitAccumulator_);
    emitAccumulator_ -= whole;
    // A full emitter drops what it cannot hold.
    size_t room = capacity - std::min(capacity, particles_.size());
    size_t count = std::min(room, static_cast<size_t>(std::min(whole, static_cast<float>(kMaxCapacity))));
    for (size_t i = 0; i < count; ++i)
        Emit(dt);
}

} // namespace vt

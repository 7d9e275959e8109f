/*
 * Spins the camera's heading at a speed that rises and falls in a straight line. Starting and
 * stopping each cancel the running routine and ramp from the speed reached so far, so a reversal
 * midway does not jump. One routine at a time drives currentSpeed_.
 */
#include "Scripts/MRig/OrbitCamera.hpp"

#include "engine/core/log.hpp"
#include "engine/math/scalar.hpp"
#include "engine/scene/world.hpp"

namespace vt {

void OrbitCamera::OnStart() {
    freeLookCamera_ = GetComponent<FreeLookCamera>();
    if (!freeLookCamera_) {
        Log::Error("OrbitCamera on '" + object().name +
                   "': no free-look camera component found on this object.");
        return;
    }
    if (!freeLookCamera_->lookAt || !freeLookCamera_->follow)
        Log::Error("OrbitCamera on '" + object().name +
                   "': the free-look camera needs both a look-at and a follow target.");
}

void OrbitCamera::Turn(float dt) {
    // OnStart only logs a missing camera, so the lookup is tried again here for one added later.
    if (!freeLookCamera_) freeLookCamera_ = GetComponent<FreeLookCamera>();
    if (FreeLookCamera* cam = freeLookCamera_.get()) cam->xAxisValue += currentSpeed_ * dt;
}

void OrbitCamera::StartRotation() {
    rotationRoutine_.Stop();
    isRotating_ = true;
    rotationRoutine_ = StartRoutine(SmoothAccelerate(maxRotationSpeed, accelerationTime));
}

void OrbitCamera::StopRotation() {
    rotationRoutine_.Stop();
    isRotating_ = false;
    rotationRoutine_ = StartRoutine(SmoothDecelerate(0, decelerationTime));
}

void OrbitCamera::RampStep(float startSpeed, float targetSpeed, float duration, float& elapsed) {
    float dt = world().time.deltaTime;
    elapsed += dt;
    // On a ramp from 0 to 10 over 2 s, 0.5 s in gives 2.5. The clamp keeps a long last frame from
    // overshooting the target.
    currentSpeed_ = startSpeed + (targetSpeed - startSpeed) * Clamp01(elapsed / duration);
    Turn(dt);
}

Routine OrbitCamera::SmoothAccelerate(float targetSpeed, float duration) {
    float startSpeed = currentSpeed_;
    for (float elapsed = 0; elapsed < duration;) {
        RampStep(startSpeed, targetSpeed, duration, elapsed);
        co_await NextFrame{};
    }
    currentSpeed_ = targetSpeed;
    while (isRotating_) {
        Turn(world().time.deltaTime);
        co_await NextFrame{};
    }
}

Routine OrbitCamera::SmoothDecelerate(float targetSpeed, float duration) {
    float startSpeed = currentSpeed_;
    // A duration of 0 or less skips the loop, so RampStep does not divide by it; the speed is then
    // set at once.
    for (float elapsed = 0; elapsed < duration;) {
        RampStep(startSpeed, targetSpeed, duration, elapsed);
        co_await NextFrame{};
    }
    currentSpeed_ = targetSpeed;
}

} // namespace vt

#include "Scripts/ProceduralAnimation/RotateObject.hpp"

#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {
constexpr float kRamp = 1.5f; // seconds of spin-up and spin-down
} // namespace

void RotateObject::OnStart() {
    rotationSpeed = 6;
}

void RotateObject::StartRotation() {
    if (isRotating) return;
    // Each spin has its own routine; one still spinning down keeps turning alongside a new one.
    StartRoutine(Spin());
}

void RotateObject::StopRotation() {
    isRotating = false;
}

void RotateObject::Turn(float degrees) {
    object().Rotate(rotationAxis, degrees, Space::Self);
}

Routine RotateObject::Spin() {
    isRotating = true;
    float t = 0;
    Turn(t * rotationSpeed);
    co_await NextFrame{};
    for (;;) {
        t += world().time.deltaTime;
        if (t >= kRamp) break;
        Turn(t * rotationSpeed);
        co_await NextFrame{};
    }
    while (isRotating) {
        Turn(rotationSpeed);
        co_await NextFrame{};
    }
    t = kRamp;
    for (;;) {
        Turn(t * rotationSpeed);
        co_await NextFrame{};
        t -= world().time.deltaTime;
        if (t <= 0) break;
    }
}

} // namespace vt

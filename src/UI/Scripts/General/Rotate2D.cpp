/*
 * Runs one endless coroutine from start to destruction that turns the object a little in each
 * frame. A new start stops the running coroutine first, so two never add up their speeds.
 */
#include "UI/Scripts/General/Rotate2D.hpp"

#include "engine/scene/world.hpp"

namespace vt {

void Rotate2D::OnStart() {
    StartRotation();
}

void Rotate2D::OnDestroy() {
    StopRotation();
}

void Rotate2D::StartRotation() {
    StopRoutine(rotationRoutine);
    rotationRoutine = StartRoutine(Rotate());
}

void Rotate2D::StopRotation() {
    if (!rotationRoutine) return;
    StopRoutine(rotationRoutine);
    rotationRoutine.Reset();
}

Routine Rotate2D::Rotate() {
    while (true) {
        object().Rotate({0, 0, 1}, rotationSpeed * world().time.unscaledDeltaTime, Space::Self);
        co_await EndOfFrame{};
    }
}

} // namespace vt

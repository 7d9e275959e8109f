/*
 * Slides the main camera's lens shift between the value captured at start and that value plus an
 * offset, replacing a slide still under way.
 */
#include "Scripts/Camera/FocalShiftController.hpp"

#include "engine/core/log.hpp"
#include "engine/math/scalar.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/world.hpp"

namespace vt {

void FocalShiftController::OnStart() {
    if (Camera* cam = Camera::main())
        originalFocalShift_ = cam->lensShift;
    else
        Log::Warning("FocalShiftController on '" + object().name + "': there is no main camera.");
}

void FocalShiftController::ActivateOffset(bool shouldActivate) {
    offsetRoutine_.Stop();
    // Built from the captured rest value, not the current shift, so repeated activations do not
    // add up.
    Vec2 target = originalFocalShift_;
    if (shouldActivate) target += focalShiftOffset;
    offsetRoutine_ = StartRoutine(ChangeFocalShiftOffset(target, 0.2f));
}

// The main camera is looked up at every step: it may change while the animation runs.
Routine FocalShiftController::ChangeFocalShiftOffset(Vec2 target, float v) {
    Camera* cam = Camera::main();
    if (!cam) {
        Log::Warning("FocalShiftController on '" + object().name + "': there is no main camera.");
        co_return;
    }
    // Starting at the current shift lets an interrupted slide turn back without a jump.
    Vec2 start = cam->lensShift;
    float elapsed = 0;
    while (elapsed < v) {
        if ((cam = Camera::main())) cam->lensShift = start + (target - start) * Clamp01(elapsed / v);
        elapsed += world().time.deltaTime;
        co_await NextFrame{};
    }
    // The loop's last write stays below the full fraction, so this one lands exactly on the
    // target.
    if ((cam = Camera::main())) cam->lensShift = target;
}

} // namespace vt

/*
 * Animates the camera's lens shift between the rest value read in OnStart and that value plus an
 * offset, each new run replacing the last and starting from the shift it had reached.
 */
#include "Scripts/MRig/FocalShiftOffsetInput.hpp"

#include "engine/math/scalar.hpp"
#include "engine/scene/world.hpp"

namespace vt {

FreeLookCamera* FocalShiftOffsetInput::Cam() {
    if (!freeLookCamera_) freeLookCamera_ = GetComponent<FreeLookCamera>();
    return freeLookCamera_.get();
}

void FocalShiftOffsetInput::OnStart() {
    freeLookCamera_ = GetComponent<FreeLookCamera>();
    if (FreeLookCamera* cam = freeLookCamera_.get()) originalFocalShift = cam->lens.lensShift;
}

void FocalShiftOffsetInput::ActivateOffset(bool shouldActivate) {
    offsetRoutine_.Stop();
    Vec2 target = originalFocalShift;
    // The target is built from the rest value and not the current shift, so activating twice does
    // not add the offset twice.
    if (shouldActivate) target += focalShiftOffset;
    offsetRoutine_ = StartRoutine(ChangeFocalShiftOffset(target, lerpTime));
}

Routine FocalShiftOffsetInput::ChangeFocalShiftOffset(Vec2 target, float v) {
    FreeLookCamera* cam = Cam();
    if (!cam) co_return;
    Vec2 start = cam->lens.lensShift;
    float elapsed = 0;
    while (elapsed < v) {
        float k = Clamp01(animationCurve.Evaluate(elapsed / v));
        if ((cam = Cam())) cam->lens.lensShift = start + (target - start) * k;
        elapsed += world().time.deltaTime;
        co_await NextFrame{};
    }
    // Lands on the exact target whatever the curve ends at; with a duration of 0 the loop is
    // skipped and the shift jumps here.
    if ((cam = Cam())) cam->lens.lensShift = target;
}

} // namespace vt

#include "Scripts/MRig/PanInput.hpp"

#include "engine/math/scalar.hpp"
#include "engine/scene/world.hpp"

namespace vt {

FreeLookCamera* PanInput::Cam() {
    if (!freeLookCamera_) freeLookCamera_ = GetComponent<FreeLookCamera>();
    return freeLookCamera_.get();
}

void PanInput::OnStart() {
    freeLookCamera_ = GetComponent<FreeLookCamera>();
    if (FreeLookCamera* cam = freeLookCamera_.get())
        originalFocalShift = currentPanOffset_ = cam->lens.lensShift;
}

void PanInput::StorePanInput(Vec2 delta0, Vec2 delta1) {
    if (!isPanning_) {
        isPanning_ = true;
        // Without this stop the return would keep pulling the shift towards rest under the
        // fingers. The pan goes on from wherever the return had got to.
        if (panRoutine_) {
            panRoutine_.Stop();
            panRoutine_.Reset();
        }
    }
    float w = static_cast<float>(world().screenWidth), h = static_cast<float>(world().screenHeight);
    if (w <= 0 || h <= 0) return;
    // Averages the two fingers: 80 and 112 pixels of 1920 give 0.05, which ApplyPanMovement turns
    // into a shift of 25 at panSpeed 500.
    storedNormalizedDelta_ = {(delta0.x + delta1.x) * 0.5f / w, (delta0.y + delta1.y) * 0.5f / h};
    hasInput_ = true;
}

void PanInput::StoreMousePanInput(const MouseState& mouse) {
    Vec2 position = mouse.position;
    if (!isPanning_) {
        isPanning_ = true;
        previousPointerPosition_ = position - mouse.delta;
        if (panRoutine_) {
            panRoutine_.Stop();
            panRoutine_.Reset();
        }
    }
    float w = static_cast<float>(world().screenWidth), h = static_cast<float>(world().screenHeight);
    Vec2 d = position - previousPointerPosition_;
    previousPointerPosition_ = position;
    if (w <= 0 || h <= 0) return;
    storedNormalizedDelta_ = {d.x / w, d.y / h};
    hasInput_ = true;
}

void PanInput::ApplyPanMovement() {
    if (!hasInput_) return;
    currentPanOffset_ += Vec2::Scale(storedNormalizedDelta_, panSpeed);
    if (FreeLookCamera* cam = Cam()) cam->lens.lensShift = currentPanOffset_;
    hasInput_ = false;
}

void PanInput::EndPanning() {
    if (!isPanning_) return;
    isPanning_ = false;
    ResetPan();
}

void PanInput::ResetPan() {
    panRoutine_.Stop();
    panRoutine_ = StartRoutine(AnimatePanReset(originalFocalShift, panResetDuration));
}

void PanInput::GlideToRest(float duration) {
    if (isPanning_) return;
    panRoutine_.Stop();
    panRoutine_ = StartRoutine(AnimatePanReset(originalFocalShift, duration));
}

Routine PanInput::AnimatePanReset(Vec2 targetShift, float duration) {
    Vec2 start = currentPanOffset_;
    float elapsed = 0;
    while (elapsed < duration) {
        float s = SmoothStep01(Clamp01(elapsed / duration));
        currentPanOffset_ = start + (targetShift - start) * s;
        if (FreeLookCamera* cam = Cam()) cam->lens.lensShift = currentPanOffset_;
        elapsed += world().time.deltaTime;
        co_await NextFrame{};
    }
    // Sets the exact rest value after the last step, and is the whole return when the duration is
    // 0.
    currentPanOffset_ = targetShift;
    if (FreeLookCamera* cam = Cam()) cam->lens.lensShift = targetShift;
    panRoutine_.Reset();
}

void PanInput::HandleLateUpdate() {
    // A pan or a return writes the lens itself. Otherwise the stored offset is written again, so a
    // shift set on the lens from elsewhere lasts only until this call.
    if (isPanning_ || panRoutine_.IsRunning()) return;
    if (FreeLookCamera* cam = Cam()) cam->lens.lensShift = currentPanOffset_;
}

} // namespace vt

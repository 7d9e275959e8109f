/*
 * Changes the camera's heading and height from pointer movement measured as a fraction of the
 * screen. A store call keeps one sample and the speed it implies, and ApplyFreeLookMovement uses
 * that sample once. StopFreeLook then hands the last speed to HandleSmoothDamping, which has to be
 * called each frame for the movement to fade out.
 */
#include "Scripts/MRig/FreeLookInput.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/math/scalar.hpp"
#include "engine/scene/world.hpp"

namespace vt {

FreeLookCamera* FreeLookInput::Cam() {
    if (!freeLookCamera_) freeLookCamera_ = GetComponent<FreeLookCamera>();
    return freeLookCamera_.get();
}

void FreeLookInput::OnStart() {
    freeLookCamera_ = GetComponent<FreeLookCamera>();
    halfAngle_ = maxAngle * 0.5f;
    origAngle_ = freeLookCamera_ ? freeLookCamera_->xAxisValue : 0;
}

void FreeLookInput::StoreFreeLookInput(const Touch& touch) {
    ProcessPointerInput(touch.delta, touch.position);
}

void FreeLookInput::StoreMouseFreeLookInput(const MouseState& mouse) {
    ProcessPointerInput(mouse.delta, mouse.position);
}

void FreeLookInput::ProcessPointerInput(Vec2 delta, Vec2 currentPosition) {
    if (!isLooking_) {
        isLooking_ = true;
        // Makes the first difference equal the reported delta: at x 500 with a delta of 12 the
        // previous position becomes 488. Otherwise a new drag would be measured from where the
        // last one ended.
        previousPointerPosition_ = currentPosition - delta;
    }
    pointerDelta_ = currentPosition - previousPointerPosition_;
    previousPointerPosition_ = currentPosition;
    float w = static_cast<float>(world().screenWidth), h = static_cast<float>(world().screenHeight);
    if (w <= 0 || h <= 0) {
        if (!warnedScreen_) Log::Warning("FreeLookInput: the screen has no size; drag ignored.");
        warnedScreen_ = true;
        return;
    }
    storedNormalizedDelta_ = {pointerDelta_.x / w, pointerDelta_.y / h};
    hasInput_ = true;
    // A zero frame time (time scale 0) gives no measurable speed: keep the last one.
    float dt = world().time.deltaTime;
    // Uses the same scaling as the drag, so the release carries on at its pace: 192 of 1920 pixels
    // in 0.02 s at pointerSpeed 100 is 0.1 * 100 / 0.02 = 500 per second.
    if (storedNormalizedDelta_.Length() > 0 && dt > 0)
        currentVelocity_ = Vec2::Scale(storedNormalizedDelta_, pointerSpeed) / dt;
}

void FreeLookInput::ApplyFreeLookMovement() {
    if (!hasInput_) return;
    if (FreeLookCamera* cam = Cam()) {
        cam->xAxisValue += storedNormalizedDelta_.x * pointerSpeed.x;
        cam->yAxisValue -= storedNormalizedDelta_.y * pointerSpeed.y;
    }
    CheckForMaxAngle();
    hasInput_ = false;
}

void FreeLookInput::StopFreeLook() {
    if (!isLooking_) return;
    isLooking_ = false;
    isDamping_ = true;
    dampingElapsedTime_ = 0;
}

void FreeLookInput::HandleSmoothDamping() {
    if (!isDamping_) return;
    float dt = world().time.deltaTime;
    dampingElapsedTime_ += dt;
    float t = Clamp01(dampingElapsedTime_ / dampingTime);
    // With the default time 0.5 and exponent 2, a quarter of the speed is left 0.25 s after
    // release, and the fade ends near 0.45 s, where the factor falls to 0.01.
    float f = std::pow(1 - t, dampingExponent);
    if (FreeLookCamera* cam = Cam()) {
        cam->xAxisValue += f * currentVelocity_.x * dt;
        cam->yAxisValue -= f * currentVelocity_.y * dt;
    }
    if (f <= 0.01f) {
        isDamping_ = false;
        currentVelocity_ = {};
    }
    CheckForMaxAngle();
}

void FreeLookInput::CheckForMaxAngle() {
    if (!(maxAngle > 0)) return;
    FreeLookCamera* cam = Cam();
    if (!cam) return;
    float v = cam->xAxisValue;
    float e = v - origAngle_;
    // Wraps the difference into -180 to 180, so a heading of 350 with a start of 10 counts as 20
    // below it, not 340 above.
    float d = Clamp(e - std::floor(e / 360) * 360, 0.0f, 360.0f);
    if (d > 180) d -= 360;
    if (std::fabs(d) <= halfAngle_) return;
    float b = d >= 0 ? origAngle_ + halfAngle_ : origAngle_ - halfAngle_;
    float g = std::fmod(b + 360, 360.0f);
    if (g > 180) g -= 360;
    // Covering only part of the way back per frame makes the limit soft: at 0.02 s k is 0.2, and a
    // heading of 60 against a limit of 45 moves to 57.
    float k = Clamp01(world().time.deltaTime * 10);
    cam->xAxisValue = v + (g - v) * k;
}

} // namespace vt

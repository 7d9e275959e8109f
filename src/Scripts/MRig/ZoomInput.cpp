#include "Scripts/MRig/ZoomInput.hpp"

#include <cmath>
#include <limits>

#include "engine/math/scalar.hpp"
#include "engine/scene/world.hpp"

namespace vt {

void ZoomInput::OnStart() {
    freeLookCamera_ = GetComponent<FreeLookCamera>();
    if (FreeLookCamera* cam = freeLookCamera_.get()) {
        originalOrbit_ = {cam->orbit(0).radius, cam->orbit(1).radius, cam->orbit(2).radius};
        for (int i = 0; i < 3; ++i) {
            targetRadius_[i] = cam->orbit(i).radius;
            velocity_[i] = 0;
        }
        // ApplyZoomMovement waits for this flag: without starting radii the targets are still 0,
        // and the smoothing would shrink the orbits to nothing.
        started_ = true;
    }
}

void ZoomInput::StorePinchZoomInput(const Touch& touch0, const Touch& touch1) {
    Vec2 p0 = touch0.position, p1 = touch1.position;
    float previous = ((p0 - touch0.delta) - (p1 - touch1.delta)).Length();
    float current = (p0 - p1).Length();
    long long w = world().screenWidth, h = world().screenHeight;
    float diagonal = std::sqrt(static_cast<float>(w * w + h * h));
    if (!(diagonal > 0)) return;
    // Fingers going from 400 to 500 pixels apart on a 1200 by 1600 screen give -100 / 2000 =
    // -0.05. At zoomSpeed 0.2 the radius is then scaled by 0.99, so spreading the fingers moves
    // the camera in.
    storedZoomFactor_ = touchZoomMultiplier * (previous - current) / diagonal;
    hasInput_ = true;
    pinchSample_ = true;
}

void ZoomInput::StoreMouseWheelZoomInput(float scrollValue) {
    if (std::fabs(scrollValue) > std::numeric_limits<float>::denorm_min() && std::isfinite(scrollValue)) {
        hasInput_ = true;
        storedZoomFactor_ = mouseZoomMultiplier * -scrollValue;
        pinchSample_ = pinching_ = false;
    }
}

void ZoomInput::AdjustZoom(float zoomFactor) {
    FreeLookCamera* cam = freeLookCamera_.get();
    if (!cam) return;
    float k = 1 + zoomSpeed * zoomFactor;
    const float original[3] = {originalOrbit_.x, originalOrbit_.y, originalOrbit_.z};
    // Within one pinch each sample scales what the fingers asked for so far, and a wheel notch
    // scales the target still pending from the notches before it: scaling the lagging radius on
    // the camera instead would lose almost all of a pinch or a fast spin to the smoothing. Once
    // the radius has settled the target is where it stands.
    bool compound = !pinchSample_ || pinching_;
    pinching_ = pinchSample_;
    pinchSample_ = false;
    for (int i = 0; i < 3; ++i) {
        float r = compound ? targetRadius_[i] : cam->orbit(i).radius;
        float lower = original[i] * minZoomPercentage, upper = original[i] * maxZoomPercentage;
        float t = k * r;
        if (t < lower)
            t = lower;
        else if (t > upper)
            t = upper;
        targetRadius_[i] = t;
    }
}

void ZoomInput::ApplyZoomMovement() {
    if (!started_) return;
    if (hasInput_) {
        AdjustZoom(storedZoomFactor_);
        hasInput_ = false;
    }
    FreeLookCamera* cam = freeLookCamera_.get();
    if (!cam) return;
    float dt = world().time.deltaTime;
    // velocity_ carries the smoothing speed of each radius from frame to frame, so a new target
    // bends the movement without a jerk.
    for (int i = 0; i < 3; ++i)
        cam->orbit(i).radius =
            SmoothDamp(cam->orbit(i).radius, targetRadius_[i], velocity_[i], smoothTime, dt);
}

} // namespace vt

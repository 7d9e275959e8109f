/*
 * Blends camera states with an eased weight and numbers cameras in the order they are enabled.
 */
#include "engine/camera/virtual_camera.hpp"

#include "engine/math/scalar.hpp"

namespace vt {
namespace {
long long enableCounter = 0;
}

CameraState BlendStates(const CameraState& a, const CameraState& b, float t) {
    float s = SmoothStep01(t);
    CameraState r;
    r.position = Vec3::Lerp(a.position, b.position, s);
    r.rotation = Quat::Slerp(a.rotation, b.rotation, s);
    r.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * s;
    r.lensShift = Vec2::Lerp(a.lensShift, b.lensShift, s);
    return r;
}

void VirtualCamera::OnEnable() {
    // Incrementing first makes 1 the lowest serial given out, so 0 marks a camera not yet enabled.
    enableSerial_ = ++enableCounter;
}

} // namespace vt

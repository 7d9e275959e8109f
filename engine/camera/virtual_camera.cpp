#include "engine/camera/virtual_camera.hpp"

#include "engine/math/scalar.hpp"

#include <cmath>

namespace vt {
namespace {
long long enableCounter = 0;
}

namespace {

// An offset from a pivot as heading (about y), elevation and distance; radians.
struct Spherical {
    float heading = 0, elevation = 0, distance = 0;
};

Spherical ToSpherical(Vec3 o) {
    return {std::atan2(o.x, o.z), std::atan2(o.y, std::sqrt(o.x * o.x + o.z * o.z)), o.Length()};
}

Vec3 FromSpherical(const Spherical& s) {
    float c = std::cos(s.elevation);
    return Vec3{c * std::sin(s.heading), std::sin(s.elevation), c * std::cos(s.heading)} * s.distance;
}

// How the camera's rotation differs from looking straight at its pivot (identity for an orbit
// camera aimed at its target).
Quat AimOffset(const CameraState& c) {
    return Quat::LookRotation(c.pivot - c.position).Inverse() * c.rotation;
}

bool Orbits(const CameraState& c) {
    return c.hasPivot && (c.position - c.pivot).Length() > 1e-4f;
}

} // namespace

CameraState BlendStates(const CameraState& a, const CameraState& b, float t) {
    float s = SmoothStep01(t);
    CameraState r;
    r.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * s;
    r.lensShift = Vec2::Lerp(a.lensShift, b.lensShift, s);
    if (Orbits(a) && Orbits(b)) {
        Spherical sa = ToSpherical(a.position - a.pivot), sb = ToSpherical(b.position - b.pivot);
        float turn = std::remainder(sb.heading - sa.heading, 2 * Pi); // the shorter way round
        Spherical m{sa.heading + turn * s, sa.elevation + (sb.elevation - sa.elevation) * s,
                    sa.distance + (sb.distance - sa.distance) * s};
        r.hasPivot = true;
        r.pivot = Vec3::Lerp(a.pivot, b.pivot, s);
        r.position = r.pivot + FromSpherical(m);
        r.rotation = Quat::LookRotation(r.pivot - r.position) * Quat::Slerp(AimOffset(a), AimOffset(b), s);
        return r;
    }
    r.position = Vec3::Lerp(a.position, b.position, s);
    r.rotation = Quat::Slerp(a.rotation, b.rotation, s);
    return r;
}

void VirtualCamera::OnEnable() {
    // Incrementing first makes 1 the lowest serial given out, so 0 marks a camera not yet enabled.
    enableSerial_ = ++enableCounter;
}

} // namespace vt

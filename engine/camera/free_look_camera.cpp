#include "engine/camera/free_look_camera.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/math/scalar.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {
namespace {

// Height 2.5 and radius 3 give an elevation of about 39.8 degrees and a distance of about 3.9.
void Polar(const FreeLookOrbit& o, float& elevation, float& distance) {
    elevation = std::atan2(o.height, o.radius) * Rad2Deg;
    distance = std::sqrt(o.height * o.height + o.radius * o.radius);
}

} // namespace

void FreeLookCamera::OrbitAt(float y, float& elevation, float& distance) const {
    float e0, d0, e1, d1, t;
    if (y >= 0.5f) {
        Polar(middleOrbit, e0, d0);
        Polar(topOrbit, e1, d1);
        // Rescales the upper half to 0..1: y = 0.75 gives t = 0.5, halfway from middle to top.
        t = (y - 0.5f) * 2;
    } else {
        Polar(bottomOrbit, e0, d0);
        Polar(middleOrbit, e1, d1);
        t = y * 2;
    }
    elevation = e0 + (e1 - e0) * t;
    distance = d0 + (d1 - d0) * t;
}

void FreeLookCamera::ForceCameraPosition(Vec3 position, Quat rotation) {
    object().SetPositionAndRotation(position, rotation);
    SceneObject* f = follow.get();
    if (!f) return;
    Vec3 offset = position - f->position();
    float horizontal = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    // Both offsets are negated because heading 0 lies on the -z side. Straight above or below the
    // target no heading exists, so the old one stays.
    if (horizontal > 1e-6f) xAxisValue = std::atan2(-offset.x, -offset.z) * Rad2Deg;
    float e = std::atan2(offset.y, horizontal) * Rad2Deg;

    float eb, et, em, d;
    Polar(bottomOrbit, eb, d);
    Polar(middleOrbit, em, d);
    Polar(topOrbit, et, d);
    auto within = [](float v, float a, float b) { return (v >= a && v <= b) || (v >= b && v <= a); };
    // Orbits need not be sorted by elevation, so the test takes either order; the inequality
    // prevents a division by zero.
    if (within(e, em, et) && et != em)
        yAxisValue = 0.5f + 0.5f * (e - em) / (et - em);
    else if (within(e, eb, em) && em != eb)
        yAxisValue = 0.5f * (e - eb) / (em - eb);
    else {
        // Outside the orbits' range: the nearest orbit.
        float best = std::fabs(e - eb);
        yAxisValue = 0;
        if (std::fabs(e - em) < best) best = std::fabs(e - em), yAxisValue = 0.5f;
        if (std::fabs(e - et) < best) yAxisValue = 1;
    }
}

bool FreeLookCamera::ComputeState(CameraState& out) {
    if (!std::isfinite(xAxisValue) || !std::isfinite(yAxisValue)) {
        Log::Warning("Free-look camera '" + object().name + "': axis value is not a number; reset to 0.");
        if (!std::isfinite(xAxisValue)) xAxisValue = 0;
        if (!std::isfinite(yAxisValue)) yAxisValue = 0.5f;
    }
    if (xAxisWrap && (xAxisValue < -180 || xAxisValue > 180))
        xAxisValue = Repeat(xAxisValue + 180, 360) - 180;
    yAxisValue = Clamp01(yAxisValue);

    SceneObject* f = follow.get();
    SceneObject* l = lookAt.get();
    // Without targets the camera stays where it was put.
    Vec3 position = object().position();
    Quat rotation = object().rotation();
    if (f) {
        float e, d;
        OrbitAt(yAxisValue, e, d);
        float er = e * Deg2Rad;
        Vec3 local{0, d * std::sin(er), -d * std::cos(er)};
        position = f->position() + Quat::Euler(0, xAxisValue, 0) * local;
    }
    if (l) {
        Vec3 dir = l->position() - position;
        if (dir.SqrLength() > 1e-12f) rotation = Quat::LookRotation(dir);
    }
    object().SetPositionAndRotation(position, rotation);
    out.position = position;
    out.rotation = rotation;
    out.fieldOfView = lens.fieldOfView;
    out.lensShift = lens.lensShift;
    out.hasPivot = l != nullptr;
    if (l) out.pivot = l->position();
    return true;
}

} // namespace vt

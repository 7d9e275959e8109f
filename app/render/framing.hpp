#pragma once
#include "model.hpp"
#include "renderer.hpp"

#include <algorithm>
#include <cmath>

namespace vt::render {

// Orbit camera around `bounds` that keeps the whole bounding sphere in view; yaw 0 looks at the
// model's front (along +z), positive pitch looks down.
inline Camera FrameBounds(const Bounds& bounds, float yawDeg, float pitchDeg, float fovY, float aspect,
                          float margin = 1.08f) {
    Camera cam;
    cam.fovY = fovY;
    Vec3 c = bounds.valid ? bounds.Center() : Vec3{};
    float r = std::max(bounds.Radius(), 1e-3f);
    float halfV = fovY * 0.5f * 3.14159265f / 180.0f;
    float halfH = std::atan(std::tan(halfV) * aspect);
    float dist = r * margin / std::sin(std::min(halfV, halfH));
    cam.rotation = Quat::Euler(pitchDeg, yawDeg, 0);
    cam.position = c - cam.rotation * Vec3::Forward() * dist;
    cam.nearZ = std::max(dist - r * 2.0f, dist * 0.01f);
    cam.farZ = dist + r * 4.0f;
    return cam;
}

} // namespace vt::render

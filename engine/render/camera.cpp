/*
 * Converts between world space and screen pixels for a camera, and selects the main one. Both
 * conversions use the same projection times view matrix, one forwards and one inverted, so a
 * change to either matrix affects drawing positions and picking rays together.
 */
#include "engine/render/camera.hpp"

#include <cmath>

#include "engine/scene/world.hpp"

namespace vt {

float Camera::pixelWidth() const {
    return static_cast<float>(world().screenWidth);
}
float Camera::pixelHeight() const {
    return static_cast<float>(world().screenHeight);
}

float Camera::aspect() const {
    if (aspectOverride > 0) return aspectOverride;
    float h = pixelHeight();
    // A screen without height gives a square aspect instead of a division by zero.
    return h > 0 ? pixelWidth() / h : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    return Mat4::LookAt(object().position(), object().rotation());
}

Mat4 Camera::ProjectionMatrix() const {
    return Mat4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane, lensShift);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Mat4 vp = ProjectionMatrix() * ViewMatrix();
    float c[4];
    vp.Transform(world, c);
    float w = c[3];
    // Points level with the camera have w near zero; the substitute keeps the divisions finite.
    if (std::fabs(w) < 1e-8f) w = 1e-8f;
    float nx = c[0] / w, ny = c[1] / w;
    Vec3 local = object().rotation().Inverse() * (world - object().position());
    return {(nx * 0.5f + 0.5f) * pixelWidth(), (ny * 0.5f + 0.5f) * pixelHeight(), local.z};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    Mat4 inv = (ProjectionMatrix() * ViewMatrix()).Inverse();
    // Pixels map to -1..1: x = 600 on an 800 pixel wide screen gives 0.5.
    float nx = pixelWidth() > 0 ? screen.x / pixelWidth() * 2 - 1 : 0;
    float ny = pixelHeight() > 0 ? screen.y / pixelHeight() * 2 - 1 : 0;
    float a[4], b[4];
    // Unprojects the pixel at depths -1 and 1 and joins the two. The ray starts at the first
    // point, not at the camera's position, so hit distances are measured from there.
    inv.Transform({nx, ny, -1}, a);
    inv.Transform({nx, ny, 1}, b);
    Vec3 pa{a[0] / a[3], a[1] / a[3], a[2] / a[3]};
    Vec3 pb{b[0] / b[3], b[1] / b[3], b[2] / b[3]};
    return {pa, (pb - pa).Normalized()};
}

Camera* Camera::main() {
    if (!World::HasCurrent()) return nullptr;
    Camera* best = nullptr;
    // On equal depth the camera visited first stays.
    World::Current().ForEach<Camera>([&](Camera* c) {
        if (c->isActiveAndEnabled() && c->object().tag == "MainCamera" && (!best || c->depth < best->depth))
            best = c;
    });
    return best;
}

void Camera::OnEnable() {}
void Camera::OnDisable() {}

} // namespace vt

#pragma once
#include "app/model/assets.hpp"
#include "app/model/model.hpp"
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

// Share of the frame's half-width and half-height that the bounds' corners cover, seen from a
// camera `distance` away from their centre with `rotation`; above 1 where a corner leaves it.
inline void ProjectedExtent(const Bounds& b, Quat rotation, float distance, float fovY, float aspect,
                            float& x, float& y) {
    Vec3 c = b.Center(), right = rotation * Vec3::Right(), up = rotation * Vec3::Up(),
         fwd = rotation * Vec3::Forward();
    float tanV = std::tan(fovY * 0.5f * 3.14159265f / 180.0f), tanH = tanV * aspect;
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (int k = 0; k < 8; ++k) {
        Vec3 q = Vec3{k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z} - c;
        float z = std::max(Vec3::Dot(q, fwd) + distance, 1e-6f);
        float px = Vec3::Dot(q, right) / (z * tanH), py = Vec3::Dot(q, up) / (z * tanV);
        x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
    x = std::max(std::fabs(x0), std::fabs(x1));
    y = std::max(std::fabs(y0), std::fabs(y1));
}

// Distance from the bounds' centre at which, seen with `rotation`, they fill `fill` of the
// frame's tighter dimension and no more than `maxOther` of the other.
inline float FramingDistance(const Bounds& b, Quat rotation, float fovY, float aspect,
                             float fill = 2.0f / 3.0f, float maxOther = 0.9f) {
    float r = std::max(b.Radius(), 1e-3f);
    bool wide = aspect >= 1;
    auto fits = [&](float d) {
        float x, y;
        ProjectedExtent(b, rotation, d, fovY, aspect, x, y);
        return (wide ? y <= fill && x <= maxOther : x <= fill && y <= maxOther);
    };
    float lo = r * 1.02f, hi = r * 1000.0f;
    if (fits(lo)) return lo; // never inside the bounding sphere
    for (int i = 0; i < 48; ++i) {
        float mid = 0.5f * (lo + hi);
        (fits(mid) ? hi : lo) = mid;
    }
    return hi;
}

// Queues every mesh node of a model under the given world matrices (one per node).
inline void DrawModel(Renderer& renderer, const ModelAssets& assets, const std::vector<Mat4>& world,
                      const DrawStyle& style = {}) {
    const ModelData& m = *assets.model;
    for (size_t n = 0; n < m.nodes.size(); ++n) {
        int mesh = m.nodes[n].mesh;
        if (mesh >= 0)
            renderer.Draw(assets.meshes[size_t(mesh)], assets.meshMaterials[size_t(mesh)], world[n], style);
    }
}

} // namespace vt::render

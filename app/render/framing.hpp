#pragma once
#include "assets.hpp"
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

/*
 * Computes the world-space box around a mesh renderer by transforming the corners of its mesh's
 * bounds; without a mesh the box shrinks to the object's position.
 */
#include "engine/render/renderer.hpp"

#include "engine/scene/scene_object.hpp"

namespace vt {

Bounds MeshRenderer::WorldBounds() const {
    if (!mesh) return {object().position(), object().position()};
    const Bounds& b = mesh->bounds;
    Bounds out{object().TransformPoint(b.min), object().TransformPoint(b.min)};
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick min or max per axis: 5 gives max x, min y, max z. Rotation can make
        // any corner the outermost, so all eight are needed.
        Vec3 c{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
        out.Encapsulate(object().TransformPoint(c));
    }
    return out;
}

} // namespace vt

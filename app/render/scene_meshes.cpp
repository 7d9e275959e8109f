#include "scene_meshes.hpp"

#include "app/model/assets.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"
#include "renderer.hpp"

#include <algorithm>

namespace vt::render {

void DrawMeshRenderers(const World& world, Renderer& renderer, std::vector<const MeshRenderer*>& covered) {
    covered.clear();
    world.ForEach<StaticBatches>([&](StaticBatches* b) {
        if (!b->enabled() || !b->assets) return;
        Mat4 host = b->object().localToWorldMatrix();
        for (size_t g = 0; g < b->assets->batches.size(); ++g)
            if (b->Intact(g, host, covered))
                renderer.DrawLate(b->assets->batches[g].mesh, b->assets->batches[g].materials, host);
    });
    std::sort(covered.begin(), covered.end());
    world.ForEach<MeshRenderer>([&](MeshRenderer* r) {
        if (!r->enabled() || !r->visible || !r->mesh) return;
        if (std::binary_search(covered.begin(), covered.end(), r)) return;
        renderer.Draw(r->mesh, r->materials, r->object().localToWorldMatrix());
    });
}

} // namespace vt::render

// Product files over a small model of named, unnamed and nested parts: expanded, the expansion
// built into a world and run for two frames.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/product/product.hpp"
#include "components.hpp"
#include "engine/content/content.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"

namespace {

vt::render::ModelData Assembly() {
    vt::render::ModelData m;
    vt::render::MeshData mesh;
    vt::render::PrimitiveData p;
    p.vertices.assign(vt::render::kVertexFloats * 3, 0.0f);
    p.boundsMin = {-0.5f, 0, -0.5f};
    p.boundsMax = {0.5f, 1, 0.5f};
    mesh.primitives.push_back(p);
    m.meshes = {mesh};
    const char* names[] = {"Body", "Node1", "Handle", "Grip"};
    int parents[] = {-1, 0, 0, 2}, meshes[] = {0, 0, -1, 0};
    for (int i = 0; i < 4; ++i) {
        vt::render::NodeData n;
        n.name = names[i];
        n.parent = parents[i];
        n.mesh = meshes[i];
        n.translation = {float(i) * 0.3f, float(i) * 0.1f, 0};
        if (parents[i] >= 0) m.nodes[size_t(parents[i])].children.push_back(i);
        m.nodes.push_back(n);
        m.order.push_back(i);
    }
    m.roots = {0};
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = (vt::RegisterAllComponents(), true);
    static const vt::render::ModelData model = Assembly();
    (void)registered;
    nlohmann::json doc;
    std::string error;
    if (!vt::ParseContentJson(std::string_view(reinterpret_cast<const char*>(data), size), doc, error))
        return 0;
    if (!vt::product::IsProductFile(doc)) return 0;
    vt::product::Expansion e = vt::product::Expand(doc, "fuzz/product.json", model, 1.5f);
    // The model is the fuzzer's own: the scene builds without it.
    for (auto& o : e.scene["objects"])
        if (o.value("name", "") == "Product") o.erase("model");
    vt::World world;
    if (vt::LoadSceneJson(world, e.scene, "fuzz/product.json", true)) {
        world.Step(1.0f / 60.0f);
        world.Step(1.0f / 60.0f);
    }
    return 0;
}

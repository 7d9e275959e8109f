#pragma once
#include <vector>

namespace vt {
class World;
class MeshRenderer;
} // namespace vt

namespace vt::render {

class Renderer;

// Queues what the world's mesh renderers show: each model's static batches whose members are all
// as merged, then every enabled, visible mesh renderer that no batch drew. `covered` is scratch
// storage kept between frames, so that steady frames allocate nothing.
void DrawMeshRenderers(const World& world, Renderer& renderer, std::vector<const MeshRenderer*>& covered);

} // namespace vt::render

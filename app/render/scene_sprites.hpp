#pragma once
namespace vt {
class World;
}

namespace vt::render {

class Renderer;

// Queues every live particle of every active, enabled emitter as a sprite of its size and colour.
void DrawParticles(const World& world, Renderer& renderer);

} // namespace vt::render

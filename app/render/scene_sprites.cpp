/*
 * Feeds the world's particles into the renderer's sprite list, so it belongs after BeginFrame,
 * which clears that list, and before the scene is rendered.
 */
#include "scene_sprites.hpp"

#include "engine/render/particles.hpp"
#include "engine/scene/world.hpp"
#include "renderer.hpp"

namespace vt::render {

void DrawParticles(const World& world, Renderer& renderer) {
    std::vector<Sprite>& sprites = renderer.Sprites();
    world.ForEach<ParticleEmitter>([&](ParticleEmitter* e) {
        if (!e->isActiveAndEnabled()) return;
        // Sprites without size or alpha would leave no visible mark, so they are skipped.
        for (const Particle& p : e->particles())
            if (p.size > 0 && p.color.a > 0) sprites.push_back({p.position, p.size, p.color});
    });
}

} // namespace vt::render

#include "engine/render/render_types.hpp"

#include "engine/render/particles.hpp"

namespace vt {

std::shared_ptr<const Mesh> BuiltinMesh(std::string_view name) {
    if (name != "Cube") return nullptr;
    // Built on the first call and shared by later ones; the mesh is const, so one user cannot
    // alter it for the others.
    static const std::shared_ptr<const Mesh> cube = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "Cube";
        m->submeshes.resize(1);
        // Four vertices per face so each face has its own normal.
        const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const Vec3& n : normals) {
            // The helper axis must not be parallel to the normal, or the cross product below would
            // be zero. Up serves the side faces and Forward the top and bottom.
            Vec3 a = std::fabs(n.y) > 0.5f ? Vec3::Forward() : Vec3::Up();
            Vec3 b = Vec3::Cross(n, a);
            // Indices are relative to the whole mesh, so each face offsets its own by the vertices
            // already added: the third face starts at 8.
            uint32_t base = static_cast<uint32_t>(m->positions.size());
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& c : corners) {
                // The normal and two perpendicular axes reach a corner of a cube of side 2, and
                // halving gives side 1. For normal (0, 0, 1) and corner (1, 1) the result is
                // (-0.5, 0.5, 0.5), with uv (1, 1).
                m->positions.push_back((n + a * c[0] + b * c[1]) * 0.5f);
                m->normals.push_back(n);
                m->uv0.push_back({(c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
            }
            // Clockwise seen from outside, the engine's left-handed front face.
            for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u})
                m->submeshes[0].indices.push_back(base + i);
        }
        // Must enclose the positions above, since MeshRenderer::WorldBounds works from these
        // bounds and never looks at the vertices.
        m->bounds = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
        return m;
    }();
    return cube;
}

void RegisterRenderTypes(Registry& r) {
    r.Enum<AlphaMode>({{"Opaque", 0}, {"Mask", 1}, {"Blend", 2}});
    r.Record<Material>("Material")
        .Field("name", &Material::name)
        .Field("baseColor", &Material::baseColor)
        .Field("metallic", &Material::metallic)
        .Field("roughness", &Material::roughness)
        .Field("emissive", &Material::emissive)
        .Field("alphaMode", &Material::alphaMode)
        .Field("alphaCutoff", &Material::alphaCutoff)
        .Field("doubleSided", &Material::doubleSided);
    r.Component<EnvironmentLighting>("EnvironmentLighting")
        .Field("image", &EnvironmentLighting::image)
        .Field("intensity", &EnvironmentLighting::intensity)
        .Field("background", &EnvironmentLighting::background)
        .Field("studioLights", &EnvironmentLighting::studioLights);
    r.Component<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("materials", &MeshRenderer::materials);
    r.Enum<ParticleStopBehavior>({{"StopEmitting", 0}, {"StopEmittingAndClear", 1}});
    r.Component<ParticleEmitter>("ParticleEmitter")
        .Field("playOnEnable", &ParticleEmitter::playOnEnable)
        .Field("looping", &ParticleEmitter::looping)
        .Field("duration", &ParticleEmitter::duration)
        .Field("rate", &ParticleEmitter::rate)
        .Field("lifetime", &ParticleEmitter::lifetime)
        .Field("lifetimeVariation", &ParticleEmitter::lifetimeVariation)
        .Field("startSpeed", &ParticleEmitter::startSpeed)
        .Field("speedVariation", &ParticleEmitter::speedVariation)
        .Field("direction", &ParticleEmitter::direction)
        .Field("spreadAngle", &ParticleEmitter::spreadAngle)
        .Field("shapeRadius", &ParticleEmitter::shapeRadius)
        .Field("startSize", &ParticleEmitter::startSize)
        .Field("endSize", &ParticleEmitter::endSize)
        .Field("startColor", &ParticleEmitter::startColor)
        .Field("endColor", &ParticleEmitter::endColor)
        .Field("gravity", &ParticleEmitter::gravity)
        .Field("drag", &ParticleEmitter::drag)
        .Field("maxParticles", &ParticleEmitter::maxParticles)
        .Field("simulationSpeed", &ParticleEmitter::simulationSpeed);
}

} // namespace vt

#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"

namespace vt {

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    void Encapsulate(Vec3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
};

// Texture data decoded on the CPU; the renderer uploads it once.
struct Texture {
    std::string name;
    int width = 0, height = 0, channels = 4;
    mutable std::vector<uint8_t> pixels;
    // Levels below `pixels` down to 1x1, one after another, for use without sRGB decoding; empty:
    // the renderer has them made.
    mutable std::vector<uint8_t> mips;
    // Decoded from a file that can be read again (after a lost GL context): a renderer releases
    // the pixels once uploaded. Textures made in code keep theirs.
    bool fromFile = false;
    bool srgb = true;
    mutable uint32_t gpuHandle = 0;
};

enum class AlphaMode { Opaque, Mask, Blend };

struct TextureSlot {
    std::shared_ptr<const Texture> texture;
    int uvSet = 0;
    Vec2 offset{0, 0}, scale{1, 1};
    float rotation = 0;
};

// Layers over the metallic-roughness model that product renders use; the defaults change nothing.
struct MaterialLayers {
    bool unlit = false; // base colour as it is, no lighting
    float clearcoat = 0, clearcoatRoughness = 0;
    Vec3 sheenColor{0, 0, 0}; // linear
    float sheenRoughness = 0;
    float transmission = 0; // share of light passing through (thin or, with thickness, a volume)
    float ior = 1.5f;
    float specular = 1;             // strength of the dielectric reflection
    Vec3 specularColor{1, 1, 1};    // its tint
    float thickness = 0;            // of the volume, in the mesh's units
    float attenuationDistance = 0;  // 0: light is not absorbed inside
    Vec3 attenuationColor{1, 1, 1}; // colour white light becomes after that distance
};

// Metallic-roughness material. Shared between renderers; swapping whole arrays is cheap.
struct Material {
    std::string name;
    Color baseColor = Color::White();
    float metallic = 0, roughness = 0.5f;
    Color emissive = Color::Black();
    float normalScale = 1, occlusionStrength = 1;
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
    TextureSlot baseColorTexture, metallicRoughnessTexture, normalTexture, occlusionTexture, emissiveTexture;
    MaterialLayers layers;
};

struct SubMesh {
    std::vector<uint32_t> indices; // triangles
};

struct Mesh {
    std::string name;
    std::vector<Vec3> positions, normals;
    std::vector<float> tangents; // 4 per vertex when present
    std::vector<Vec2> uv0, uv1;
    std::vector<Color> colors;
    std::vector<SubMesh> submeshes;
    Bounds bounds;
    mutable uint32_t gpuHandle = 0;
    uint32_t revision = 0; // raised when vertices change after upload (skins, morph targets)
};

// Lights the scene with an equirectangular Radiance HDR image (a path next to the scene) in place
// of the built-in studio, optionally also shown as the background; the studio's key, fill and rim
// lights stay on only when `studioLights` keeps them.
class EnvironmentLighting : public Component {
  public:
    std::string image;
    float intensity = 1;
    bool background = false;
    bool studioLights = false;
};

// Draws a static mesh with one material per submesh.
class MeshRenderer : public Component {
  public:
    std::shared_ptr<const Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    // The model's material variants: per variant, a material per slot (null keeps the slot's own).
    std::vector<std::vector<std::shared_ptr<Material>>> variantMaterials;
    bool visible = true;
    // World-space bounds of the mesh under the object's transform.
    Bounds WorldBounds() const;
};

} // namespace vt

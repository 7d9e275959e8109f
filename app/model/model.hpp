#pragma once
// CPU-side model data read from glTF 2.0, converted to the engine's frame (y up, left-handed):
// glTF's +z becomes -z, so a model's front faces a camera that looks along +z.
#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"
#include "engine/render/renderer.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vt::render {

enum class AlphaMode { Opaque, Mask, Blend };

// Texture slot of a material: which texture, which UV set, and an optional UV transform
// (2x3 affine, column-major: u' = m0*u + m2*v + m4, v' = m1*u + m3*v + m5).
struct TextureSlot {
    int texture = -1;
    int texCoord = 0;
    float uvTransform[6] = {1, 0, 0, 1, 0, 0};
};

struct MaterialData {
    std::string name;
    Color baseColor = Color::White();
    float metallic = 1, roughness = 1;
    Vec3 emissive{0, 0, 0};
    float normalScale = 1, occlusionStrength = 1;
    TextureSlot baseColorTex, metalRoughTex, normalTex, occlusionTex, emissiveTex;
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
    vt::MaterialLayers layers; // what the material extensions add
};

// Interleaved vertex: position 3, normal 3, tangent 4, uv0 2, uv1 2, colour 4.
inline constexpr int kVertexFloats = 18;

struct PrimitiveData {
    std::vector<float> vertices;
    std::vector<uint32_t> indices; // empty: draw vertices in order
    int mode = 4;                  // glTF primitive mode (GL enum values)
    int material = -1;             // -1: default material
    bool hasTangents = false, hasColors = false;
    Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    // Skinning: four joints (indices into the node's skin) and weights per vertex; empty if none.
    std::vector<uint16_t> joints;
    std::vector<float> weights;
    // Morph targets: per target, 3 floats per vertex (position and normal offsets; normals may
    // be empty).
    std::vector<std::vector<float>> morphPositions, morphNormals;
    // Per variant of the model (KHR_materials_variants): the material it gives, -1 for `material`.
    std::vector<int> variantMaterials;
    size_t VertexCount() const { return vertices.size() / kVertexFloats; }
};

struct MeshData {
    std::string name;
    std::vector<PrimitiveData> primitives;
    std::vector<float> weights; // default morph weights, one per target
    size_t MorphTargets() const { return primitives.empty() ? 0 : primitives[0].morphPositions.size(); }
};

struct SkinData {
    std::vector<int> joints;       // nodes
    std::vector<Mat4> inverseBind; // one per joint, in the engine's frame
};

struct NodeData {
    std::string name;
    Vec3 translation{0, 0, 0};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    int parent = -1;
    std::vector<int> children;
    int mesh = -1;
    int skin = -1;
    std::string extrasJson; // the node's "extras" as JSON text, empty if none
};

struct SamplerData {
    int magFilter = 9729, minFilter = 9987; // linear, trilinear
    int wrapS = 10497, wrapT = 10497;       // repeat
};

struct ImageData {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // 8-bit RGBA, first row is the top (v = 0)
    // Levels below rgba down to 1x1 for an image the materials read as data (not colour); empty
    // where GL makes them.
    std::vector<uint8_t> mips;
};

struct TextureData {
    int image = -1;
    SamplerData sampler;
};

enum class AnimPath { Translation, Rotation, Scale, Weights };
enum class AnimInterp { Step, Linear, CubicSpline };

struct AnimChannel {
    int node = -1;
    AnimPath path = AnimPath::Translation;
    AnimInterp interp = AnimInterp::Linear;
    std::vector<float> times;
    std::vector<float> values; // 3, 4 or one per morph target per key (x3 for cubic: in-tangent,
                               // value, out-tangent)
    int targets = 0;           // morph targets of a weights channel
    int Components() const {
        return path == AnimPath::Rotation ? 4 : path == AnimPath::Weights ? targets : 3;
    }
};

// Step and cubic channels become keys at a fixed rate; a clip may have at most so many per track.
inline constexpr float kResampleRate = 30.0f;
inline constexpr size_t kMaxResampledKeys = 1000000;
// And all of a model's tracks together, so many channels under the first limit stay small.
inline constexpr size_t kMaxModelResampledKeys = 10000000;

// Vertices one model may decode, each morph target's copy counted: about 1.2 GB of vertex data at
// the limit, several times the largest product model a page or a desktop shows smoothly.
inline constexpr size_t kMaxModelVertices = size_t(1) << 24;
// The floats all morph targets of a model hold (three a vertex for each of a target's positions
// and normals): 256 MB, and a frame's deformation visits each of them.
inline constexpr size_t kMaxModelMorphValues = size_t(1) << 26;

struct AnimationData {
    std::string name;
    float duration = 0;
    std::vector<AnimChannel> channels;
};

struct ModelData {
    std::string path;
    std::vector<NodeData> nodes;
    std::vector<int> roots; // nodes of the default scene
    std::vector<int> order; // every node, parents before children
    std::vector<MeshData> meshes;
    std::vector<MaterialData> materials;
    std::vector<TextureData> textures;
    std::vector<ImageData> images;
    std::vector<AnimationData> animations;
    std::vector<SkinData> skins;
    std::vector<std::string> variants; // material variant names, in the file's order
    std::vector<std::string> warnings;

    int FindNode(const std::string& name) const;
    int FindAnimation(const std::string& name) const;
};

struct Pose {
    Vec3 translation;
    Quat rotation;
    Vec3 scale;
};

// What a model's images may decode to together, and all models of a scene: 1 GiB as RGBA.
inline constexpr size_t kMaxModelPixels = size_t(1) << 28;

// Reads a .glb or .gltf file. On failure returns false and sets `error` to one line naming the
// reason (the caller adds the file name). Its images may decode to `maxImagePixels` (what the
// scene's budget has left).
bool LoadModel(const std::string& path, ModelData& out, std::string& error,
               size_t maxImagePixels = kMaxModelPixels);

// Rest pose of every node.
void RestPose(const ModelData& model, std::vector<Pose>& poses);
// Applies an animation at `time` (clamped to its duration) on top of `poses`.
void SampleAnimation(const AnimationData& anim, float time, std::vector<Pose>& poses);
// Morph weights of `node` from an animation at `time`; false (weights untouched) if the
// animation does not move them. `weights` keeps its size.
bool SampleWeights(const AnimationData& anim, int node, float time, std::vector<float>& weights);
// World matrices for all nodes from local poses (parents before children not required).
void WorldMatrices(const ModelData& model, const std::vector<Pose>& poses, std::vector<Mat4>& world);

struct Bounds {
    Vec3 min{0, 0, 0}, max{0, 0, 0};
    bool valid = false;
    void Add(Vec3 p);
    Vec3 Center() const { return (min + max) * 0.5f; }
    float Radius() const { return valid ? (max - min).Length() * 0.5f : 0.0f; }
};
// World bounds of all meshes under the given world matrices.
Bounds ModelBounds(const ModelData& model, const std::vector<Mat4>& world);
// The bounds of every pose animation `clip` moves the model through (16 even steps to its end),
// as one box: what a view keeps in frame while the clip plays. Invalid without a clip (-1).
Bounds AnimationBounds(const ModelData& model, int clip);

} // namespace vt::render

#pragma once
// Turns loaded glTF data into the engine's renderable data (meshes, materials, textures) and
// into scene objects with mesh renderers.
#include "deform.hpp"
#include "engine/render/renderer.hpp"
#include "model.hpp"
#include "static_batches.hpp"

#include <memory>
#include <string>
#include <vector>

namespace vt {
class SceneObject;
struct AnimationClip;
} // namespace vt

namespace vt::render {

struct ModelAssets {
    std::shared_ptr<const ModelData> model;
    std::vector<std::shared_ptr<const vt::Mesh>> meshes;                   // per glTF mesh
    std::vector<std::vector<std::shared_ptr<vt::Material>>> meshMaterials; // per glTF mesh, per submesh
    std::vector<std::shared_ptr<vt::Material>> materials;                  // per glTF material
    // Per glTF mesh, per variant of the model, per submesh (null: its own); empty without mappings.
    std::vector<std::vector<std::vector<std::shared_ptr<vt::Material>>>> meshVariants;
    std::vector<std::shared_ptr<const MeshDeformData>> deform; // per glTF mesh; null: static
    struct TextureImage {
        std::shared_ptr<const vt::Texture> texture;
        int image; // of the model
    };
    std::vector<TextureImage> textures;   // every texture of the materials
    std::vector<StaticBatchData> batches; // static parts that look alike, merged
    std::vector<std::string> warnings;
};

// Builds meshes (one submesh per triangle primitive), materials and textures. Given a model it may
// change, the textures take over its images' pixels instead of copying them.
std::shared_ptr<const ModelAssets> BuildAssets(std::shared_ptr<const ModelData> model);
std::shared_ptr<const ModelAssets> BuildAssets(std::shared_ptr<ModelData> model);

// Gives textures whose pixels a renderer released the pixels of `fresh`, the same model read
// again. False with a one-line reason when it no longer matches.
bool RefillTextures(const ModelAssets& assets, const ModelData& fresh, std::string& error);

// Sampler settings of textures made from glTF, looked up by the renderer; defaults (trilinear,
// repeat) for textures that did not come from a model.
SamplerData SamplerOf(const vt::Texture& texture);

// Creates the model's node hierarchy under `into` (roots of the default scene), each node with
// its name and local pose, mesh nodes with a mesh renderer (and a deformer for skins and morph
// targets); `into` gets the model's static batches.
void Instantiate(const std::shared_ptr<const ModelAssets>& assets, vt::SceneObject& into);

// A glTF animation as the engine's keyframed clip, its tracks addressed by node path from the
// object the model was instantiated under. Non-linear curves are resampled at 30 keys a second.
vt::AnimationClip ConvertClip(const ModelData& model, const AnimationData& animation);

} // namespace vt::render

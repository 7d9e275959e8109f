#pragma once
// Textures and their images, read as a web viewer reads them: a texture shows the first of its
// images that decodes (an extension's WebP or KTX2 image, then the core source as its fallback),
// and a texture whose images are missing or undecodable is left out of its materials with one
// warning, the rest of the model drawn. Private to the model loader.
#include <string>
#include <vector>

namespace tinygltf {
class Model;
}

namespace vt::render {

class GltfGuard;
struct ModelData;

// Decodes the images the materials' textures need (several at a time natively, each distinct
// encoding once), fills the model's textures and clears the material slots that end up with no
// pixels. Adds its warnings to `out.warnings`. False with a one-line reason only when the images
// would take the model past its pixel budget (`maxPixels`, or less when the scene's other models
// have used some of it).
bool ReadTextures(const tinygltf::Model& m, const GltfGuard& guard, size_t maxPixels, ModelData& out,
                  std::string& error);

// Adds `w` to `warnings` unless it is there already.
void WarnOnce(std::vector<std::string>& warnings, std::string w);

} // namespace vt::render

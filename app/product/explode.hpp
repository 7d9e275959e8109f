#pragma once
// Automatic explode for a model without an authored clip: where each part moves to, and the two
// clips (apart and back together) that the product's animator plays.
#include "app/model/model.hpp"
#include "engine/anim/clip.hpp"

#include <string>
#include <vector>

namespace vt::product {

// A part that moves as one: its nodes (a mesh node, or the nodes of a group the product file
// names) and its bounds in the model's frame.
struct ExplodePart {
    std::vector<int> nodes;
    render::Bounds bounds;
};

// The world-frame offset of each part when exploded. Each part moves out from the product's
// centre along the direction to its own centre; parts stacked along the model's longest axis
// spread apart in their order along it. Distances scale with the model's size.
std::vector<Vec3> ExplodeOffsets(const render::Bounds& model, const std::vector<ExplodePart>& parts);

// Clips named `explodeName` and `assembleName`, `seconds` long and eased, that move the parts'
// nodes by `offsets` (relative to a nested moved node's own offset) and back. Paths are below the
// object that hosts the model; `paths[n]` is node n's.
void ExplodeClips(const render::ModelData& model, const std::vector<std::string>& paths,
                  const std::vector<ExplodePart>& parts, const std::vector<Vec3>& offsets, float seconds,
                  const std::string& explodeName, const std::string& assembleName, AnimationClip& explode,
                  AnimationClip& assemble);

} // namespace vt::product

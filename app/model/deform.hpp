#pragma once
// Skinned and morphing meshes. Each frame, after the animator has posed the joints, the vertices
// are moved on the CPU into the instance's own copy of the mesh, which the renderer uploads again
// (only when something moved). One path serves every renderer, native and web alike.
#include "engine/core/ref.hpp"
#include "engine/math/quat.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/component.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vt {
class Animator;
class SceneObject;
} // namespace vt

namespace vt::render {

struct ModelData;

// Per-vertex data of one glTF mesh, in the vertex order of its engine mesh.
struct MeshDeformData {
    std::vector<std::array<uint16_t, 4>> joints; // empty: not skinned
    std::vector<std::array<float, 4>> weights;
    std::vector<std::vector<Vec3>> morphPositions, morphNormals; // per target; normals may be empty
    std::vector<float> defaultWeights;
};

// Moves one mesh node's vertices by its skin and morph weights.
class MeshDeformer : public Component {
  public:
    // Gives the mesh renderer on this object its own copy of `mesh` to deform.
    void Setup(std::shared_ptr<const ModelData> model, int node, std::shared_ptr<const vt::Mesh> mesh,
               std::shared_ptr<const MeshDeformData> data, std::vector<Ref<SceneObject>> joints);
    void OnLateFrame() override;

    const std::vector<float>& weights() const { return weights_; }

  private:
    void ReadWeights();
    std::shared_ptr<const ModelData> model_;
    int node_ = -1;
    std::shared_ptr<const vt::Mesh> source_;
    std::shared_ptr<const MeshDeformData> data_;
    std::shared_ptr<vt::Mesh> output_;
    std::vector<Ref<SceneObject>> joints_;
    std::vector<Mat4> jointMatrices_, lastJointMatrices_;
    std::vector<float> weights_, lastWeights_;
    bool first_ = true;
};

} // namespace vt::render

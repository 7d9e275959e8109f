#pragma once
// Static parts that look alike drawn as one: at load, the nodes that no clip moves and no skin or
// morph target deforms are grouped by the look of their submeshes, and each group's geometry is
// merged into one mesh in the model's space. The nodes keep their own mesh renderers (selection,
// bounds, modes read them); a group stands in for its members only in a frame in which every one
// of them would be drawn exactly as it was merged, and they draw one by one otherwise.
#include "engine/core/ref.hpp"
#include "engine/math/quat.hpp"
#include "engine/render/renderer.hpp"

#include <memory>
#include <vector>

namespace vt {
class SceneObject;
}

namespace vt::render {

struct ModelAssets;
struct ModelData;

struct StaticBatchData {
    std::shared_ptr<const vt::Mesh> mesh;                 // one submesh per submesh of a member
    std::vector<std::shared_ptr<vt::Material>> materials; // the first member's
    std::vector<vt::Material> looks;                      // what they were merged with
    struct Member {
        int node;
        Mat4 rest; // under the object the model is instantiated under
    };
    std::vector<Member> members;
};

// Parts at most this share of the model's radius are merged.
inline constexpr float kSmallPart = 0.2f;

// Groups of two or more nodes; the meshes and materials of `assets` are those of `model`.
std::vector<StaticBatchData> BuildStaticBatches(const ModelData& model, const ModelAssets& assets);

// One instance of a model's groups, on the object the model was instantiated under.
class StaticBatches : public Component {
  public:
    std::shared_ptr<const ModelAssets> assets;
    // Per group, the member nodes' objects (null where a node was not made).
    std::vector<std::vector<Ref<SceneObject>>> members;

    // Whether every member of group `g` would be drawn as it was merged, this object being placed
    // at `host`; if so, their mesh renderers are added to `covered`.
    bool Intact(size_t g, const Mat4& host, std::vector<const MeshRenderer*>& covered) const;
};

} // namespace vt::render

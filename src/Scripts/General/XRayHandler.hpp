#pragma once
#include <memory>
#include <vector>

#include "engine/render/renderer.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// Puts one x-ray material into every slot of the model's mesh renderers, except the listed ones,
// and puts the materials of creation time back when the mode ends.
class XRayHandler : public Component {
  public:
    Ref<SceneObject> xrayObject;
    std::shared_ptr<Material> xrayMaterial;
    std::vector<Ref<MeshRenderer>> exceptions;
    // Taken once, at creation.
    std::vector<Ref<MeshRenderer>> renderers;
    std::vector<std::vector<std::shared_ptr<Material>>> originalMaterials;
    bool isOn = false;

    void SwitchXRay(bool isOn);

    void OnCreate() override;

  private:
    bool IsException(const MeshRenderer* r) const;
};

} // namespace vt

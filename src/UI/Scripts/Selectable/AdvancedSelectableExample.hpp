#pragma once
#include <memory>
#include <vector>

#include "UI/Scripts/Selectable/Selectable.hpp"
#include "engine/render/renderer.hpp"

namespace vt {

// A part of several renderers, each with its own highlight, and a camera viewpoint.
class AdvancedSelectableExample : public Selectable {
  public:
    std::vector<std::shared_ptr<Material>> highlightMaterials; // entry k for renderer k
    std::vector<Ref<MeshRenderer>> renderMeshes;
    Ref<SceneObject> cameraPosition;
    std::vector<std::shared_ptr<Material>> originalMaterials; // at creation

    void OnCreate() override;
    void UpdateSelection(bool isSelected) override;
    void Select() override;
};

} // namespace vt

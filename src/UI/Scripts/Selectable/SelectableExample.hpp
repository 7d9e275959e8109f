#pragma once
#include <memory>
#include <string>

#include "UI/Scripts/Selectable/Selectable.hpp"
#include "engine/render/renderer.hpp"

namespace vt {

// A part with one renderer on its own object and one highlight material; `localeID` keys its
// information text.
class SelectableExample : public Selectable {
  public:
    std::shared_ptr<Material> highlightMaterial;
    std::string localeID;
    std::shared_ptr<Material> originalMaterial; // at creation
    Ref<MeshRenderer> rend;                     // at creation

    void OnCreate() override;
    void UpdateSelection(bool isSelected) override;
    void Select() override;
};

// The renderer's main material: the first slot.
std::shared_ptr<Material> MainMaterial(const MeshRenderer& r);
void SetMainMaterial(MeshRenderer& r, std::shared_ptr<Material> m);

} // namespace vt

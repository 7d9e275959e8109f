#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UI/Scripts/Selectable/Selectable.hpp"
#include "engine/render/renderer.hpp"

namespace vt {

// A part with one renderer on its own object and one highlight material; `localeID` keys its
// information text. Highlighted, every material slot of the part takes the highlight's tint and
// glow over its own colours and textures, so the part lights as a whole and stays readable.
class SelectableExample : public Selectable {
  public:
    std::shared_ptr<Material> highlightMaterial;
    std::string localeID;
    std::shared_ptr<Material> originalMaterial; // at creation
    Ref<MeshRenderer> rend;                     // at creation

    void OnCreate() override;
    void OnStart() override;
    void UpdateSelection(bool isSelected) override;
    void Select() override;
    // The part's own materials from now on (a material variant): shown unless highlighted or
    // replaced by the presentation mode's look.
    void SetOwnMaterials(const std::vector<std::shared_ptr<Material>>& materials);

  private:
    // The highlighted look of `m`, made once per material and kept.
    const std::shared_ptr<Material>& Lit(const std::shared_ptr<Material>& m);
    std::vector<std::shared_ptr<Material>> originalMaterials_; // every slot, at creation
    std::vector<std::pair<std::shared_ptr<Material>, std::shared_ptr<Material>>> lit_;
    bool highlighted_ = false;
};

// The renderer's main material: the first slot.
std::shared_ptr<Material> MainMaterial(const MeshRenderer& r);
void SetMainMaterial(MeshRenderer& r, std::shared_ptr<Material> m);

} // namespace vt

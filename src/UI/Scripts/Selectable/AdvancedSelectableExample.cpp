/*
 * Remembers each renderer's main material at creation and exchanges it for the highlight material
 * of the same index on request. A click only passes the part to the current Selector, which
 * decides what becomes of it.
 */
#include "UI/Scripts/Selectable/AdvancedSelectableExample.hpp"

#include "UI/Scripts/Selectable/SelectableExample.hpp"
#include "UI/Scripts/Selectable/Selector.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

void AdvancedSelectableExample::OnCreate() {
    // A missing renderer adds a null, which keeps originalMaterials aligned with renderMeshes for
    // UpdateSelection.
    for (const auto& r : renderMeshes)
        originalMaterials.push_back(r ? MainMaterial(*r) : nullptr);
    if (highlightMaterials.size() < renderMeshes.size())
        Log::Warning("AdvancedSelectableExample on '" + object().name +
                     "': " + std::to_string(renderMeshes.size()) + " renderers but " +
                     std::to_string(highlightMaterials.size()) +
                     " highlight materials; renderers without one keep their material.");
}

void AdvancedSelectableExample::UpdateSelection(bool isSelected) {
    for (size_t k = 0; k < renderMeshes.size(); ++k) {
        MeshRenderer* r = renderMeshes[k].get();
        if (!r) continue;
        // With 3 renderers and 2 highlight materials, the renderer at index 2 gets its original
        // material even when selected.
        bool highlight = isSelected && k < highlightMaterials.size();
        SetMainMaterial(*r, highlight ? highlightMaterials[k] : originalMaterials[k]);
    }
}

void AdvancedSelectableExample::Select() {
    if (Selector* s = Selector::Instance()) s->SelectDeselect(this);
}

} // namespace vt

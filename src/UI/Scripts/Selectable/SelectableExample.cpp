#include "UI/Scripts/Selectable/SelectableExample.hpp"

#include "Scripts/General/XRayHandler.hpp"
#include "UI/Scripts/Selectable/Selector.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

std::shared_ptr<Material> MainMaterial(const MeshRenderer& r) {
    return r.materials.empty() ? nullptr : r.materials[0];
}

void SetMainMaterial(MeshRenderer& r, std::shared_ptr<Material> m) {
    if (r.materials.empty())
        r.materials.push_back(std::move(m));
    else
        r.materials[0] = std::move(m);
}

void SelectableExample::OnCreate() {
    rend = GetComponent<MeshRenderer>();
    if (!rend) {
        Log::Error("SelectableExample on '" + object().name + "' needs a MeshRenderer on the same object.");
        return;
    }
    originalMaterial = MainMaterial(*rend);
}

void SelectableExample::UpdateSelection(bool isSelected) {
    MeshRenderer* r = rend.get();
    if (!r) return;
    if (isSelected) {
        SetMainMaterial(*r, highlightMaterial);
        return;
    }
    // Not the material of start-up: the one the presentation mode now calls for (x-ray glass).
    auto mode = XRayHandler::ModeMaterial(world(), r);
    SetMainMaterial(*r, mode ? mode : originalMaterial);
}

void SelectableExample::Select() {
    if (Selector* s = Selector::Instance()) s->SelectDeselect(this);
}

} // namespace vt

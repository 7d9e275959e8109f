#include "UI/Scripts/Selectable/SelectableExample.hpp"

#include "Scripts/General/XRayHandler.hpp"
#include "UI/Scripts/Selectable/Selector.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"

#include <algorithm>

namespace vt {

std::shared_ptr<Material> MainMaterial(const MeshRenderer& r) {
    return r.materials.empty() ? nullptr : r.materials[0];
}

// Later slots stay untouched. An empty list gains a first slot, even when the material given is
// null.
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
    originalMaterials_ = rend->materials;
}

// The highlighted looks of the part's own materials are made before the first frame, so hovering
// allocates nothing.
void SelectableExample::OnStart() {
    if (highlightMaterial)
        for (const auto& m : originalMaterials_)
            Lit(m);
    Selectable::OnStart();
}

const std::shared_ptr<Material>& SelectableExample::Lit(const std::shared_ptr<Material>& m) {
    for (const auto& [from, lit] : lit_)
        if (from == m) return lit;
    const Material& h = *highlightMaterial;
    auto lit = std::make_shared<Material>(m ? *m : h);
    if (m) {
        // Half way to the highlight's colour, over the part's own colour and textures.
        lit->baseColor.r *= 0.5f + 0.5f * h.baseColor.r;
        lit->baseColor.g *= 0.5f + 0.5f * h.baseColor.g;
        lit->baseColor.b *= 0.5f + 0.5f * h.baseColor.b;
        lit->emissive.r += h.emissive.r;
        lit->emissive.g += h.emissive.g;
        lit->emissive.b += h.emissive.b;
        lit->name = h.name;
    }
    lit_.emplace_back(m, std::move(lit));
    return lit_.back().second;
}

void SelectableExample::UpdateSelection(bool isSelected) {
    MeshRenderer* r = rend.get();
    if (!r || !highlightMaterial) return;
    if (isSelected) {
        if (highlighted_) return;
        highlighted_ = true;
        if (r->materials.empty()) r->materials.push_back(nullptr);
        for (auto& m : r->materials)
            m = Lit(m);
        return;
    }
    highlighted_ = false;
    // Not the materials of start-up: those the presentation mode now calls for (x-ray glass).
    if (auto mode = XRayHandler::ModeMaterial(world(), r))
        r->materials.assign(r->materials.size(), mode);
    else
        r->materials = originalMaterials_;
}

void SelectableExample::SetOwnMaterials(const std::vector<std::shared_ptr<Material>>& materials) {
    originalMaterials_ = materials;
    originalMaterial = materials.empty() ? nullptr : materials[0];
    MeshRenderer* r = rend.get();
    if (!r) return;
    if (highlightMaterial)
        for (const auto& m : originalMaterials_)
            Lit(m);
    if (highlighted_ && highlightMaterial) {
        r->materials = originalMaterials_;
        if (r->materials.empty()) r->materials.push_back(nullptr);
        for (auto& m : r->materials)
            m = Lit(m);
    } else if (auto mode = XRayHandler::ModeMaterial(world(), r)) {
        r->materials.assign(std::max(r->materials.size(), originalMaterials_.size()), mode);
    } else {
        r->materials = originalMaterials_;
    }
}

void SelectableExample::Select() {
    if (Selector* s = Selector::Instance()) s->SelectDeselect(this);
}

} // namespace vt

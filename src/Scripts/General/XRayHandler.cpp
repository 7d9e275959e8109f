#include "Scripts/General/XRayHandler.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

namespace vt {

void XRayHandler::OnCreate() {
    SceneObject* root = xrayObject.get();
    if (!root) {
        Log::Error("XRayHandler on '" + object().name + "': no xrayObject is set; x-ray switches nothing.");
        return;
    }
    std::vector<MeshRenderer*> found;
    root->FindComponentsInChildren(found);
    for (MeshRenderer* r : found) {
        renderers.emplace_back(r);
        // Grows in step with renderers, so index i means the same renderer in both lists;
        // SwitchXRay depends on that.
        originalMaterials.push_back(r->materials);
    }
    if (!xrayMaterial)
        Log::Warning("XRayHandler on '" + object().name +
                     "': no xrayMaterial is set; x-ray keeps the materials.");
}

bool XRayHandler::IsException(const MeshRenderer* r) const {
    return std::any_of(exceptions.begin(), exceptions.end(),
                       [r](const Ref<MeshRenderer>& e) { return e.get() == r; });
}

bool XRayHandler::Switches(const MeshRenderer* r) const {
    return std::any_of(renderers.begin(), renderers.end(),
                       [r](const Ref<MeshRenderer>& e) { return e.get() == r; }) &&
           !IsException(r);
}

std::shared_ptr<Material> XRayHandler::MaterialFor(const MeshRenderer* r) const {
    return isOn && xrayMaterial && Switches(r) ? xrayMaterial : nullptr;
}

std::shared_ptr<Material> XRayHandler::ModeMaterial(const World& world, const MeshRenderer* r) {
    std::shared_ptr<Material> m;
    world.ForEach<XRayHandler>([&](XRayHandler* h) {
        if (!m) m = h->MaterialFor(r);
    });
    return m;
}

bool XRayHandler::PassesThrough(const World& world, const MeshRenderer* r) {
    bool through = false;
    world.ForEach<XRayHandler>([&](XRayHandler* h) {
        through |= h->isOn && h->passPointerThrough && h->xrayMaterial && h->Switches(r);
    });
    return through;
}

void XRayHandler::SetOriginalMaterials(const MeshRenderer* r,
                                       const std::vector<std::shared_ptr<Material>>& materials) {
    for (size_t i = 0; i < renderers.size(); ++i)
        if (renderers[i].get() == r) originalMaterials[i] = materials;
}

void XRayHandler::SetCollidersEnabled(MeshRenderer& r, bool enabled) {
    std::vector<Collider*> colliders;
    r.object().GetComponents(colliders);
    for (Collider* c : colliders)
        c->SetEnabled(enabled);
}

void XRayHandler::SwitchXRay(bool on) {
    isOn = on;
    for (size_t i = 0; i < renderers.size(); ++i) {
        // A renderer destroyed since creation is skipped.
        MeshRenderer* r = renderers[i].get();
        if (!r) continue;
        if (!on) {
            r->materials = originalMaterials[i];
            // Another see-through mode still on keeps its look.
            if (auto other = ModeMaterial(world(), r)) r->materials.assign(r->materials.size(), other);
            // Taps keep passing through while another mode that lets them is still on.
            if (passPointerThrough && !PassesThrough(world(), r)) SetCollidersEnabled(*r, true);
        } else if (xrayMaterial && !IsException(r)) {
            // As many slots as the renderer has now; a mesh with more submeshes than materials has more.
            size_t slots = std::max(r->materials.size(), r->mesh ? r->mesh->submeshes.size() : size_t(0));
            r->materials.assign(slots, xrayMaterial);
            if (passPointerThrough) SetCollidersEnabled(*r, false);
        }
    }
}

} // namespace vt

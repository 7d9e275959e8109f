#include "UI/Scripts/General/VariantHandler.hpp"

#include "Scripts/General/XRayHandler.hpp"
#include "UI/Scripts/Selectable/SelectableExample.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

#include <algorithm>

namespace vt {

void VariantHandler::OnCreate() {
    SceneObject* root = variantObject.get();
    if (!root) {
        Log::Error("VariantHandler on '" + object().name +
                   "': no variantObject is set; variants switch nothing.");
        return;
    }
    std::vector<MeshRenderer*> found;
    root->FindComponentsInChildren(found);
    for (MeshRenderer* r : found)
        if (!r->variantMaterials.empty()) {
            renderers_.emplace_back(r);
            own_.push_back(r->materials);
        }
}

void VariantHandler::OnStart() {
    // Unless a start option chose one already.
    if (variants.empty() || current >= 0) return;
    Choose(std::clamp(startVariant, 0, int(variants.size()) - 1));
}

int VariantHandler::Find(const std::string& name) const {
    auto it = std::find(variants.begin(), variants.end(), name);
    return it == variants.end() ? -1 : int(it - variants.begin());
}

std::string VariantHandler::Names() const {
    std::string names;
    for (const auto& n : variants)
        names += (names.empty() ? "'" : ", '") + n + "'";
    return names;
}

VariantHandler* VariantHandler::In(const World& world) {
    VariantHandler* found = nullptr;
    world.ForEach<VariantHandler>([&](VariantHandler* h) { found = found ? found : h; });
    return found;
}

void VariantHandler::Choose(int index) {
    Toggle* t = index >= 0 && size_t(index) < toggles.size() ? toggles[size_t(index)].get() : nullptr;
    if (t && !t->IsOn())
        t->SetIsOn(true);
    else
        ChangeVariant(index);
}

void VariantHandler::OnFrame() {
    if (variants.empty() || !world().input.KeyPressed(kNextKey)) return;
    Choose((std::max(current, 0) + 1) % int(variants.size()));
}

void VariantHandler::ChangeVariant(int index) {
    if (index >= int(variants.size())) {
        Log::Warning("VariantHandler: no variant at index " + std::to_string(index) + ".");
        return;
    }
    if (index == current) return;
    current = index;
    for (size_t i = 0; i < renderers_.size(); ++i) {
        MeshRenderer* r = renderers_[i].get();
        if (!r) continue;
        look_ = own_[i];
        int v = index >= 0 && size_t(index) < modelVariants.size() ? modelVariants[size_t(index)] : -1;
        if (v >= 0 && size_t(v) < r->variantMaterials.size()) {
            const auto& slots = r->variantMaterials[size_t(v)];
            for (size_t s = 0; s < slots.size() && s < look_.size(); ++s)
                if (slots[s]) look_[s] = slots[s];
        }
        world().ForEach<XRayHandler>([&](XRayHandler* h) { h->SetOriginalMaterials(r, look_); });
        if (auto* part = r->object().GetComponent<SelectableExample>())
            part->SetOwnMaterials(look_);
        else if (auto mode = XRayHandler::ModeMaterial(world(), r))
            r->materials.assign(r->materials.size(), mode);
        else
            r->materials = look_;
    }
}

} // namespace vt

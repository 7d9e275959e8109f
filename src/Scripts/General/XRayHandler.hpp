#pragma once
#include <memory>
#include <vector>

#include "engine/render/renderer.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// Puts one x-ray material into every slot of the model's mesh renderers, except the listed ones,
// and puts the materials of creation time back when the mode ends. Several handlers may share a
// model (x-ray, and a lighter glass for airflow): a renderer leaving one mode takes the look of
// another handler that is still on.
class XRayHandler : public Component {
  public:
    Ref<SceneObject> xrayObject;
    std::shared_ptr<Material> xrayMaterial;
    std::vector<Ref<MeshRenderer>> exceptions;
    // While on, taps pass through the switched renderers' colliders to the parts inside.
    bool passPointerThrough = false;
    // Taken once, at creation.
    std::vector<Ref<MeshRenderer>> renderers;
    std::vector<std::vector<std::shared_ptr<Material>>> originalMaterials;
    bool isOn = false;

    void SwitchXRay(bool isOn);
    // The see-through material this handler gives `r` now, or null when it leaves `r` alone.
    std::shared_ptr<Material> MaterialFor(const MeshRenderer* r) const;
    // The material the modes call for on `r`'s main slot: the see-through one of a handler that
    // is on, else null (the part's own material).
    static std::shared_ptr<Material> ModeMaterial(const World& world, const MeshRenderer* r);

    // True when a handler that is on lets taps through `r`.
    static bool PassesThrough(const World& world, const MeshRenderer* r);

    // `r`'s own materials from now on (a material variant), put back when the mode ends.
    void SetOriginalMaterials(const MeshRenderer* r, const std::vector<std::shared_ptr<Material>>& materials);

    void OnCreate() override;

  private:
    bool IsException(const MeshRenderer* r) const;
    bool Switches(const MeshRenderer* r) const;
    void SetCollidersEnabled(MeshRenderer& r, bool enabled);
};

} // namespace vt

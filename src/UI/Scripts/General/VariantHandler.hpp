#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/component.hpp"
#include "engine/ui/controls.hpp"

namespace vt {

// Switches the model's material variants: every mesh renderer under `variantObject` takes the
// materials the chosen variant maps its slots to (its own where it maps none). A part that is
// highlighted or see-through in a mode keeps that look and shows the variant once it leaves it.
// One toggle a variant, in `variants` order; the key cycles through them.
class VariantHandler : public Component {
  public:
    Ref<SceneObject> variantObject;
    std::vector<std::string> variants; // names, in the order offered
    std::vector<int> modelVariants;    // each one's index among the model's variants
    std::vector<Ref<Toggle>> toggles;
    int startVariant = 0;
    int current = -1; // -1: the model's own materials

    static constexpr Key kNextKey = Key::V;

    // By index in `variants`; -1 the model's own materials.
    void ChangeVariant(int index);
    // As a person would: through the variant's toggle when it has one.
    void Choose(int index);
    // Index of the variant named `name`, or -1.
    int Find(const std::string& name) const;
    // "'A', 'B'": for messages about a name not among them.
    std::string Names() const;
    // The scene's handler, or null when it offers no variants.
    static VariantHandler* In(const World& world);

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

  private:
    std::vector<Ref<MeshRenderer>> renderers_;
    std::vector<std::vector<std::shared_ptr<Material>>> own_; // at creation
    std::vector<std::shared_ptr<Material>> look_;
};

} // namespace vt

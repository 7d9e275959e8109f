#pragma once
#include "UI/Scripts/Selectable/Selector.hpp"
#include "engine/math/quat.hpp"
#include "engine/render/camera.hpp"

namespace vt {

// Selects AdvancedSelectableExample parts: selecting jumps the main camera to the part's
// viewpoint, deselecting jumps it back; no part highlights while one is selected.
class AdvancedSelectorExample : public Selector {
  public:
    Ref<Selectable> selectedProduct;
    Ref<Camera> mainCamera; // before the first frame
    Vec3 prevPos;
    Quat prevRot;

    bool SelectDeselect(Selectable* data) override;
    bool SelectionActive(Selectable* selectable) override;
    void MoveCameraToPosition(SceneObject* target, bool shouldZoom);

    void OnStart() override;
};

} // namespace vt

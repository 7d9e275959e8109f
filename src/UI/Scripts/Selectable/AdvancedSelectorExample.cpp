/*
 * Holds at most one selected part and moves the main camera along with it. SelectDeselect compares
 * the given part with the held one to choose between jumping in and going back, and
 * MoveCameraToPosition saves the camera's pose before a jump so that it can restore it later.
 */
#include "UI/Scripts/Selectable/AdvancedSelectorExample.hpp"

#include "UI/Scripts/Selectable/AdvancedSelectableExample.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

void AdvancedSelectorExample::OnStart() {
    mainCamera = Camera::main();
}

bool AdvancedSelectorExample::SelectDeselect(Selectable* data) {
    // The cast gives null both for a null part and for one of another type, so the message has to
    // test data before reading its name.
    auto* part = dynamic_cast<AdvancedSelectableExample*>(data);
    if (!part) {
        Log::Error("AdvancedSelectorExample on '" + object().name +
                   "' selects AdvancedSelectableExample parts only; '" +
                   (data ? data->object().name : std::string("none")) + "' is not one.");
        return false;
    }
    bool shouldZoom = data != selectedProduct.get();
    selectedProduct = shouldZoom ? data : nullptr;
    // The hover highlight must go here, because HandlePointerExit leaves the material alone while
    // a part is selected.
    data->UpdateSelection(false); // a selected part shows no highlight
    MoveCameraToPosition(part->cameraPosition.get(), shouldZoom);
    return shouldZoom;
}

// Ignores its argument: one held part suppresses hover feedback for all of them.
bool AdvancedSelectorExample::SelectionActive(Selectable*) {
    return static_cast<bool>(selectedProduct);
}

void AdvancedSelectorExample::MoveCameraToPosition(SceneObject* target, bool shouldZoom) {
    Camera* cam = mainCamera.get();
    if (!cam) {
        Log::Warning("AdvancedSelectorExample on '" + object().name + "': no main camera to move.");
        return;
    }
    SceneObject& c = cam->object();
    if (!shouldZoom) {
        c.SetPositionAndRotation(prevPos, prevRot);
        return;
    }
    prevPos = c.position();
    prevRot = c.rotation();
    // Without a viewpoint the camera stays, and deselecting returns it to where it is now.
    if (!target) {
        Log::Warning("AdvancedSelectorExample on '" + object().name +
                     "': the part has no cameraPosition; the camera stays.");
        return;
    }
    c.SetPositionAndRotation(target->position(), target->rotation());
}

} // namespace vt

#include "engine/engine_types.hpp"

#include "engine/localization/localization_types.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_types.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/ui_types.hpp"

namespace vt {

void RegisterEngineTypes(Registry& r) {
    r.Component<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView, kFieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane, {1e-6, 1e9})
        .Field("farClipPlane", &Camera::farClipPlane, {1e-6, 1e9})
        .Ordered("nearClipPlane", "farClipPlane", true)
        .Field("lensShift", &Camera::lensShift)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("aspectOverride", &Camera::aspectOverride)
        .Field("depth", &Camera::depth);
    r.Component<MeshRenderer>("MeshRenderer").Field("visible", &MeshRenderer::visible);
    r.Component<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    r.Component<Toggle>("Toggle")
        .Field("isOn", &Toggle::isOn)
        .Field("interactable", &Toggle::interactable)
        .Field("group", &Toggle::group)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Op("SetIsOn", &Toggle::SetIsOn)
        .Op("Click", &Toggle::Click);
    r.Component<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Op("Click", &Button::Click);
    RegisterUiTypes(r);
    RegisterRenderTypes(r);
    RegisterPhysicsTypes(r);
    RegisterLocalizationTypes(r);
}

} // namespace vt

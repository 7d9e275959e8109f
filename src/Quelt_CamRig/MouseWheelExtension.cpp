#include "Quelt_CamRig/MouseWheelExtension.hpp"

#include "Scripts/General/Utilities.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"

namespace vt {

Vec2 MouseWheelExtension::ReadMouseWheelValue() {
    if (Utilities::CheckForUIBlocking()) return {};
    Vec2 v = mouseWheelAction.ReadValue(world().input);
    float length = v.Length();
    if (!(length > 1e-5f) || !std::isfinite(length)) return {};
    // In notches: a fast spin whose notches land in one frame zooms as far as a slow one.
    return v;
}

void MouseWheelExtension::OnEnable() {
    if (mouseWheelAction.binding == InputAction::Binding::None) {
        Log::Warning("Add a Scroll[mouse] binding to the mouseWheelAction to enable scrolling");
        return;
    }
    mouseWheelAction.Enable();
}

void MouseWheelExtension::OnDisable() {
    if (mouseWheelAction.binding != InputAction::Binding::None) mouseWheelAction.Disable();
}

} // namespace vt

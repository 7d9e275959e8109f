/*
 * Turns clicks into toggle values and button notifications, and keeps a group's toggles exclusive.
 * A pointer click must first pass the panel group check; Click then tests the control itself,
 * selects its object in the event system and acts. Toggles join their group's list on enable and
 * leave it on disable, and the group consults that list both to switch others off and to refuse a
 * switch-off.
 */
#include "engine/ui/controls.hpp"

#include <algorithm>

#include "engine/scene/scene_object.hpp"
#include "engine/ui/panel_group.hpp"

#include "engine/scene/world.hpp"

namespace vt {

void Toggle::SetIsOn(bool value) {
    if (value == isOn) return;
    // The group is asked before anything is stored, so a refusal leaves the value unchanged and
    // notifies nobody.
    if (!value && group && !group->CanSwitchOff(*this)) return;
    isOn = value;
    // The other toggles go off, and their listeners run, before this toggle's own listeners hear
    // of the change.
    if (value && group) group->NotifyToggleOn(*this);
    onValueChanged.Invoke(Json(value));
}

void Toggle::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    world().eventSystem.currentSelected = &object();
    SetIsOn(!isOn);
}

void Toggle::AddListener(std::function<void(bool)> listener) {
    // A payload that is not a boolean reaches the listener as false.
    onValueChanged.AddListener(
        [l = std::move(listener)](const Json& v) { l(v.is_boolean() && v.get<bool>()); });
}

void Toggle::HandlePointerClick(const PointerEvent&) {
    if (PanelGroup::EffectiveInteractable(object())) Click();
}

void Toggle::OnEnable() {
    if (group) group->Register(this);
}

void Toggle::OnDisable() {
    if (group) group->Unregister(this);
}

void ToggleGroup::Register(Toggle* t) {
    for (auto& r : toggles_)
        if (r.get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    // Empty references are dropped in the same sweep.
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [&](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                   toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle& on) {
    // Copy: switching others off notifies their listeners, which may change the group.
    std::vector<Ref<Toggle>> now = toggles_;
    for (auto& r : now)
        if (Toggle* t = r.get(); t && t != &on && t->isOn) {
            // Written directly, not through SetIsOn, so CanSwitchOff is not asked and cannot
            // refuse.
            t->isOn = false;
            t->onValueChanged.Invoke(Json(false));
        }
}

bool ToggleGroup::CanSwitchOff(const Toggle& t) const {
    if (allowSwitchOff) return true;
    // Another listed toggle must be on; clicking the only one that is on therefore leaves it on.
    for (auto& r : toggles_)
        if (Toggle* o = r.get(); o && o != &t && o->isOn) return true;
    return false;
}

void Button::HandlePointerClick(const PointerEvent&) {
    if (PanelGroup::EffectiveInteractable(object())) Click();
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // A click selects the control, as the pointer's press would; handlers read the selection.
    world().eventSystem.currentSelected = &object();
    onClick.Invoke();
}

} // namespace vt

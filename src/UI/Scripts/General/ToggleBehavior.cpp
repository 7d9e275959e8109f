/*
 * Paints the label and image in one of two colours, first from the toggle's state at creation and
 * then whenever its listener fires.
 */
#include "UI/Scripts/General/ToggleBehavior.hpp"

#include "engine/core/log.hpp"

namespace vt {

void ToggleBehavior::OnCreate() {
    Toggle* toggle = GetComponent<Toggle>();
    if (!toggle) {
        // Without a toggle the element shows its off colour.
        Log::Warning("ToggleBehavior '" + object().name + "': no toggle on its object.");
        ToggleHighlight(false);
        return;
    }
    toggle->AddListener([this](bool on) { ToggleHighlight(on); });
    ToggleHighlight(toggle->IsOn());
}

void ToggleBehavior::ToggleHighlight(bool isOn) {
    Color c = isOn ? highlightColor : normalColor;
    if (Text* t = text.get()) t->color = c;
    if (Image* i = image.get()) i->color = c;
}

void ToggleBehavior::DisableHighlight(bool shouldDisable) {
    if (!shouldDisable) return;
    ToggleHighlight(false);
    // Switches the toggle off without running its listeners, which is why the off colour is
    // applied directly above.
    if (Toggle* toggle = GetComponent<Toggle>()) toggle->SetIsOnWithoutNotify(false);
}

} // namespace vt

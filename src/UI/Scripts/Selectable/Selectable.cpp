#include "UI/Scripts/Selectable/Selectable.hpp"

#include "UI/Scripts/Selectable/Selector.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

void Selectable::OnStart() {
    UpdateSelection(false);
}

// Without a selector nothing is selected, so hovering behaves as with an empty selection.
void Selectable::HandlePointerEnter(const PointerEvent&) {
    Selector* s = Selector::Instance();
    if (!s || !s->SelectionActive(this)) UpdateSelection(true);
}

void Selectable::HandlePointerExit(const PointerEvent&) {
    Selector* s = Selector::Instance();
    if (!s || !s->SelectionActive(this)) UpdateSelection(false);
}

void Selectable::HandlePointerClick(const PointerEvent& e) {
    if (e.button == 1) return; // the right mouse button
    if (!Selector::Instance()) {
        Log::Warning("Selectable '" + object().name + "' was clicked, but the scene has no selector.");
        return;
    }
    Select();
}

void Selectable::UpdateSelection(bool) {}

void Selectable::Select() {}

} // namespace vt

#include "UI/Scripts/Selectable/Selectable.hpp"

#include "UI/Scripts/Selectable/Selector.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

void Selectable::OnStart() {
    UpdateSelection(false);
}

// Without a selector nothing is selected, so hovering behaves as with an empty selection.
void Selectable::PointerEntered(const ScenePointerEvent&) {
    Selector* s = Selector::Instance();
    if (!s || !s->SelectionActive(this)) UpdateSelection(true);
}

void Selectable::PointerExited(const ScenePointerEvent&) {
    Selector* s = Selector::Instance();
    if (!s || !s->SelectionActive(this)) UpdateSelection(false);
}

void Selectable::PointerClicked(const ScenePointerEvent& e) {
    if (e.button == PointerButton::Right) return;
    if (!Selector::Instance()) {
        Log::Warning("Selectable '" + object().name + "' was clicked, but the scene has no selector.");
        return;
    }
    Select();
}

void Selectable::UpdateSelection(bool) {}

void Selectable::Select() {}

} // namespace vt

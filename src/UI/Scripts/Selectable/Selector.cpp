/*
 * Registers the newest selector and supplies defaults that select nothing and suppress no hover
 * feedback.
 */
#include "UI/Scripts/Selectable/Selector.hpp"

namespace vt {

Ref<Selector> Selector::_instance;

void Selector::OnCreate() {
    _instance = this;
}

bool Selector::SelectDeselect(Selectable*) {
    return false;
}

bool Selector::SelectionActive(Selectable*) {
    return false;
}

} // namespace vt

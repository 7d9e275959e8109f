/*
 * Holds one selected part and changes highlight, name and information text together. With A held,
 * choosing B clears A and selects B; choosing B again leaves nothing selected.
 */
#include "UI/Scripts/Selectable/SelectorExample.hpp"

#include "UI/Scripts/Localization/LocalizationHandler.hpp"
#include "UI/Scripts/Selectable/SelectableExample.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

bool SelectorExample::SelectDeselect(Selectable* data) {
    auto* part = dynamic_cast<SelectableExample*>(data);
    if (!part) {
        Log::Error("SelectorExample on '" + object().name + "' selects SelectableExample parts only; '" +
                   (data ? data->object().name : std::string("none")) + "' is not one.");
        return false;
    }
    if (Selectable* old = selectedProduct.get()) old->UpdateSelection(false);
    bool isSelected = data != selectedProduct.get();
    selectedProduct = isSelected ? data : nullptr;
    data->UpdateSelection(isSelected);
    if (Text* t = displayText.get()) t->text = isSelected ? data->object().name : std::string();
    if (LocalizedTextBinding* info = infoText.get())
        LocalizationHandler::SetStringReference(info, isSelected ? part->localeID : defaultLocaleID);
    return isSelected;
}

// Only the held part is shielded from hover changes, so it keeps its highlight when the pointer
// leaves while other parts still react.
bool SelectorExample::SelectionActive(Selectable* selectable) {
    return selectable == selectedProduct.get();
}

} // namespace vt

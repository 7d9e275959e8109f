#pragma once
#include <string>

#include "UI/Scripts/Selectable/Selector.hpp"
#include "engine/localization/localized_text.hpp"
#include "engine/ui/text.hpp"

namespace vt {

// Selects SelectableExample parts: the selected part stays highlighted, its name shows in
// `displayText` and its information text in `infoText`.
class SelectorExample : public Selector {
  public:
    Ref<Selectable> selectedProduct;
    Ref<Text> displayText;
    Ref<LocalizedTextBinding> infoText;
    std::string defaultLocaleID;

    bool SelectDeselect(Selectable* data) override;
    bool SelectionActive(Selectable* selectable) override;
};

} // namespace vt

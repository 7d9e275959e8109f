#pragma once
#include "engine/localization/localized_text.hpp"
#include "engine/scene/component.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace vt {

// Gives the box around a localized text 18 units of height while the text fits and the text's
// full height when it overflows, and lays out the list four levels up again, whenever enabled and
// whenever the binding refreshes the text.
class AdjustParentOnOverflow : public Component {
  public:
    Ref<Text> textElement;
    Ref<RectTransform> parentRectTransform;
    Ref<RectTransform> layoutParentRectTransform;
    Ref<LocalizedTextBinding> localizeEvent;

    void OnCreate() override;
    void OnEnable() override;

  private:
    void CheckOverflow();
};

} // namespace vt

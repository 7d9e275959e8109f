#pragma once
#include "engine/scene/component.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace vt {

// Colours a toggle's label and image by the toggle's state.
class ToggleBehavior : public Component {
  public:
    Color normalColor{0, 0, 0, 0};
    Color highlightColor{0, 0, 0, 0};
    Ref<Text> text;
    Ref<Image> image;

    void ToggleHighlight(bool isOn);
    void DisableHighlight(bool shouldDisable);

    void OnCreate() override;
};

} // namespace vt

#pragma once
#include "engine/scene/component.hpp"
#include "engine/ui/pointer_events.hpp"

namespace vt {

// A part of the model that reacts to the pointer: hovering highlights it, a click or tap asks the
// scene's selector to toggle its selection. The pointer handlers are fixed; subclasses decide what
// a highlight looks like and how to ask.
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerClickHandler {
  public:
    void OnStart() override;
    void HandlePointerEnter(const PointerEvent& e) final;
    void HandlePointerExit(const PointerEvent& e) final;
    void HandlePointerClick(const PointerEvent& e) final;

    virtual void UpdateSelection(bool isSelected);
    virtual void Select();

  protected:
    Selectable() = default;
};

} // namespace vt

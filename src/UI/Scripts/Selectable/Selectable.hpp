#pragma once
#include "engine/physics/scene_pointer.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// A part of the model that reacts to the pointer: hovering highlights it, a click or tap asks the
// scene's selector to toggle its selection. The pointer handlers are fixed; subclasses decide what
// a highlight looks like and how to ask.
class Selectable : public Component, public ScenePointerTarget {
  public:
    void OnStart() override;
    void PointerEntered(const ScenePointerEvent& e) final;
    void PointerExited(const ScenePointerEvent& e) final;
    void PointerClicked(const ScenePointerEvent& e) final;

    virtual void UpdateSelection(bool isSelected);
    virtual void Select();

  protected:
    Selectable() = default;
};

} // namespace vt

#pragma once
#include "engine/scene/component.hpp"

namespace vt {

class Selectable;

// The scene's owner of the part selection; the one created last is the instance.
class Selector : public Component {
  public:
    static Selector* Instance() { return _instance.get(); }

    // Toggles the selection of `selectable`; true when it is selected afterwards.
    virtual bool SelectDeselect(Selectable* selectable);
    // True when hover feedback must be suppressed for `selectable`.
    virtual bool SelectionActive(Selectable* selectable);

    void OnCreate() override;

  protected:
    Selector() = default;

  private:
    static Ref<Selector> _instance;
};

} // namespace vt

#pragma once
#include <functional>
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/wiring.hpp"
#include "engine/ui/pointer_events.hpp"

namespace vt {

class ToggleGroup;

// An on/off control. A set that changes the value stores it and notifies every listener before
// returning; setting the held value notifies nobody; the silent setter never notifies.
class Toggle : public Component, public PointerClickHandler {
  public:
    bool isOn = false;
    bool interactable = true;
    Ref<ToggleGroup> group;
    // Scene wiring, then code listeners, with the new value.
    Notification onValueChanged;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value) { isOn = value; }
    // A click inverts the value through the notifying setter.
    void Click();
    void AddListener(std::function<void(bool)> listener);

    void OnEnable() override;
    void OnDisable() override;
    // A tap or click; ignored while a panel group above is not interactable.
    void HandlePointerClick(const PointerEvent& e) override;
};

// Keeps at most one toggle of the group on.
class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;
    void NotifyToggleOn(Toggle& on);
    bool CanSwitchOff(const Toggle& t) const;
    void Register(Toggle* t);
    void Unregister(Toggle* t);

  private:
    std::vector<Ref<Toggle>> toggles_;
};

class Button : public Component, public PointerClickHandler {
  public:
    bool interactable = true;
    Notification onClick;
    void Click();
    // A tap or click; ignored while a panel group above is not interactable.
    void HandlePointerClick(const PointerEvent& e) override;
};

} // namespace vt

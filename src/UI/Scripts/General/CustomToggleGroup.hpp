#pragma once
#include "engine/scene/component.hpp"
#include "engine/ui/controls.hpp"

namespace vt {

// Keeps the four view-mode toggles consistent: default is on exactly when no mode is, exploded
// and airflow exclude each other, x-ray combines with either. It only sets toggle values; what a
// mode does comes from each toggle's own wiring.
class CustomToggleGroup : public Component {
  public:
    Ref<Toggle> defaultViewToggle;
    Ref<Toggle> explodedViewToggle;
    Ref<Toggle> xrayViewToggle;
    Ref<Toggle> airflowViewToggle;

    void OnStart() override;

  private:
    void OnDefaultViewChanged(bool isOn);
    void OnExplodedViewChanged(bool isOn);
    void OnXrayViewChanged(bool isOn);
    void OnAirflowViewChanged(bool isOn);
    void InitializeToggleStates();
};

} // namespace vt

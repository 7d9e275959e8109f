#pragma once
#include <vector>

#include "Scripts/ProceduralAnimation/RotateObject.hpp"
#include "engine/render/particles.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// The airflow mode: shows the air path's emitters and spins the impellers.
class AirflowHandler : public Component {
  public:
    Ref<SceneObject> airflowObject; // may be empty: then only the impellers switch
    // true: show and hide the whole airflow object; false: start and stop its emitters.
    bool toggleGameobject = true;
    std::vector<Ref<RotateObject>> impellers;
    std::vector<Ref<ParticleEmitter>> airflowSystems; // taken at creation
    bool airflowEnabled = false;

    void ToggleAirflows(bool isOn);

    void OnCreate() override;
};

} // namespace vt

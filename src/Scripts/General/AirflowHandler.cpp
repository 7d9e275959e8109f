/*
 * Gathers the emitters under the airflow object once, at creation, then switches them together
 * with the impellers.
 */
#include "Scripts/General/AirflowHandler.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

void AirflowHandler::OnCreate() {
    SceneObject* root = airflowObject.get();
    if (!root) return;
    std::vector<ParticleEmitter*> found;
    root->FindComponentsInChildren(found);
    airflowSystems.assign(found.begin(), found.end());
    // Hides the object only after its emitters have been gathered, and stops the impellers too. In
    // the other mode nothing is switched at creation.
    if (toggleGameobject) ToggleAirflows(false);
}

void AirflowHandler::ToggleAirflows(bool isOn) {
    for (size_t i = 0; i < impellers.size(); ++i) {
        RotateObject* r = impellers[i].get();
        if (!r) {
            Log::Warning("AirflowHandler on '" + object().name + "': impeller " + std::to_string(i) +
                         " is not set; skipped.");
            continue;
        }
        if (isOn)
            r->StartRotation();
        else
            r->isRotating = false;
    }
    // The impellers have been switched by now, so they work without an airflow object;
    // airflowEnabled then keeps its value.
    SceneObject* root = airflowObject.get();
    if (!root) return;
    airflowEnabled = isOn;
    if (toggleGameobject) {
        root->SetActive(isOn);
        return;
    }
    for (auto& e : airflowSystems) {
        if (!e) continue;
        if (isOn)
            e->Play();
        else
            e->Stop();
    }
}

} // namespace vt

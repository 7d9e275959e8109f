/*
 * Fetches the shared registry and passes it to each subsystem's registration function, starting
 * with the engine types. A new subsystem's components become known only once its function is
 * called from here.
 */
#include "components.hpp"

#include "Quelt_CamRig/QueltCamRigComponents.hpp"
#include "Scripts/General/register_general.hpp"
#include "Scripts/MRig/OrbitCameraComponents.hpp"
#include "Scripts/register_modes.hpp"
#include "UI/register_ui.hpp"
#include "engine/engine_types.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

void RegisterAllComponents() {
    Registry& r = Registry::Instance();
    RegisterEngineTypes(r);
    RegisterGeneralComponents(r);
    // Each subsystem adds its registration call here.
    RegisterOrbitCameraComponents(r);
    RegisterQueltCamRigComponents(r);
    RegisterModesComponents(r);
    RegisterUiComponents(r);
}

} // namespace vt

#include "components.hpp"

#include "engine/engine_types.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

void RegisterAllComponents() {
    Registry& r = Registry::Instance();
    RegisterEngineTypes(r);
    // Each subsystem adds its registration call here.
}

} // namespace vt

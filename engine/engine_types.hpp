#pragma once

namespace vt {
class Registry;
// Registers the engine's own components (camera, renderers, ...) and value types.
void RegisterEngineTypes(Registry& registry);
} // namespace vt

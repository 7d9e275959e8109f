#pragma once

namespace vt {
class Registry;
// Registers the multi-view orbit camera's components and the engine facilities they use.
void RegisterOrbitCameraComponents(Registry& registry);
} // namespace vt

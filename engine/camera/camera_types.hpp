#pragma once

namespace vt {
class Registry;
// Registers the virtual cameras, the camera driver and their records.
void RegisterVirtualCameraTypes(Registry& registry);
} // namespace vt

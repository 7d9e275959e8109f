#pragma once

namespace vt {
class Registry;
// Registers the colliders and the scene pointer picker.
void RegisterPhysicsTypes(Registry& registry);
} // namespace vt

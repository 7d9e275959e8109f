#pragma once

namespace vt {
class Registry;
// Registers the animator and its records.
void RegisterAnimatorTypes(Registry& registry);
} // namespace vt

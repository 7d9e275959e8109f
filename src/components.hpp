#pragma once

namespace vt {
// Registers every component of the system, and the engine's, with the registry. Idempotent.
void RegisterAllComponents();
} // namespace vt

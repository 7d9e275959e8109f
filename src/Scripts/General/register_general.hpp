#pragma once

namespace vt {
class Registry;
// The application shell's components.
void RegisterGeneralComponents(Registry& r);
} // namespace vt

#pragma once

namespace vt {
class Registry;
// Registers the flight rig's components and the saved-position record.
void RegisterQueltCamRigComponents(Registry& r);
} // namespace vt

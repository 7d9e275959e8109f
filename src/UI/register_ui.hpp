#pragma once

namespace vt {
class Registry;
// Registers the screen UI and localization components.
void RegisterUiComponents(Registry& registry);
} // namespace vt

#pragma once

namespace vt {
class Registry;
// Registers the UI components (panel group, text) with their settings.
void RegisterUiTypes(Registry& registry);
} // namespace vt

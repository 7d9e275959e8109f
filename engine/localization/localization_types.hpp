#pragma once

namespace vt {
class Registry;
// Registers the localized text binding with its settings.
void RegisterLocalizationTypes(Registry& registry);
} // namespace vt

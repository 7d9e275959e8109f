/*
 * Registers LocalizedTextBinding under string names: four fields and the two operations SetEntry
 * and RefreshString. The strings are separate from the C++ member names, so renaming a member does
 * not by itself change the registered name.
 */
#include "engine/localization/localization_types.hpp"

#include "engine/localization/localized_text.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/text.hpp"

namespace vt {

void RegisterLocalizationTypes(Registry& r) {
    r.Component<LocalizedTextBinding>("LocalizedTextBinding")
        .Field("table", &LocalizedTextBinding::table)
        .Field("entry", &LocalizedTextBinding::entry)
        .Field("target", &LocalizedTextBinding::target)
        .Field("onUpdateString", &LocalizedTextBinding::onUpdateString)
        .Op("SetEntry", &LocalizedTextBinding::SetEntry)
        .Op("RefreshString", &LocalizedTextBinding::RefreshString);
}

} // namespace vt

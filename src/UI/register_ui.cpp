#include "UI/register_ui.hpp"

#include "UI/Scripts/Localization/LocalizationHandler.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

void RegisterUiComponents(Registry& r) {
    r.Component<LocalizationHandler>("LocalizationHandler")
        .Field("_table", &LocalizationHandler::_table)
        .Field("languageToggles", &LocalizationHandler::languageToggles)
        .Op("ChangeLocale", &LocalizationHandler::ChangeLocale)
        .Op("GetLocaleByID", &LocalizationHandler::GetLocaleByID);
}

} // namespace vt

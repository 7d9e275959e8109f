#pragma once
#include <string>
#include <vector>

#include "engine/localization/localized_text.hpp"
#include "engine/localization/string_table.hpp"
#include "engine/scene/component.hpp"
#include "engine/ui/controls.hpp"

namespace vt {

// Switches the interface language by index and re-points localized text bindings at entries of
// the application's string table. The chosen index is process-wide, so a later scene switches on
// the toggle of the language chosen before. The toggles follow the selected locale however it
// was chosen (a toggle, a call, the page hosting the viewer).
class LocalizationHandler : public Component {
  public:
    StringTableReference _table;
    // Index into the available locales and into `languageToggles`; 1 until a language is chosen.
    static int selectedLocale;
    std::vector<Ref<Toggle>> languageToggles;

    // The handler created most recently; null when none exists.
    static LocalizationHandler* Instance() { return _instance.get(); }

    void ChangeLocale(int localeID);
    std::string GetLocaleByID(const std::string& id);
    // Points `stringEvent` at the entry `reference` of the current handler's table.
    static void SetStringReference(LocalizedTextBinding* stringEvent, const std::string& reference);

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

  private:
    Routine SetLocale(int localeID);
    void FollowSelectedLocale();
    int changing_ = 0; // locale changes of ours still waiting for the tables
    static Ref<LocalizationHandler> _instance;
};

} // namespace vt

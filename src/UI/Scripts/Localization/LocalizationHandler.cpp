#include "UI/Scripts/Localization/LocalizationHandler.hpp"

#include "UI/Scripts/General/ToggleBehavior.hpp"
#include "engine/core/log.hpp"
#include "engine/localization/localization_system.hpp"

#include <algorithm>

namespace vt {

int LocalizationHandler::selectedLocale = 1;
Ref<LocalizationHandler> LocalizationHandler::_instance;

void LocalizationHandler::OnCreate() {
    _instance = this;
}

void LocalizationHandler::OnStart() {
    size_t i = static_cast<size_t>(selectedLocale);
    // The sign is tested before the size because a negative index becomes a huge size_t. A null
    // entry in the list counts as a missing toggle too.
    Toggle* toggle = selectedLocale >= 0 && i < languageToggles.size() ? languageToggles[i].get() : nullptr;
    if (!toggle) {
        // Without its toggle the chosen language still applies to this scene's texts.
        Log::Warning("LocalizationHandler: no language toggle at index " + std::to_string(selectedLocale) +
                     "; applying the locale without it.");
        ChangeLocale(selectedLocale);
        return;
    }
    if (toggle->IsOn()) {
        // Setting the held value notifies nobody, which would leave the texts in another language.
        ChangeLocale(selectedLocale);
        return;
    }
    // As if the user switched it on: its wiring calls ChangeLocale.
    toggle->SetIsOn(true);
}

// Refuses only negative indices. The upper bound depends on the list of locales, so SetLocale
// tests it after its wait.
void LocalizationHandler::ChangeLocale(int localeID) {
    if (localeID < 0) {
        Log::Warning("LocalizationHandler: locale index " + std::to_string(localeID) + " is not valid.");
        return;
    }
    selectedLocale = localeID;
    StartRoutine(SetLocale(localeID));
}

Routine LocalizationHandler::SetLocale(int localeID) {
    // Held until the routine ends or is stopped with its frame.
    struct Changing {
        int& n;
        explicit Changing(int& x) : n(x) { ++n; }
        ~Changing() { --n; }
    } changing(changing_);
    LocalizationSystem& system = LocalizationSystem::Instance();
    co_await WaitFor(system.InitializationOperation());
    const auto& locales = system.availableLocales();
    if (static_cast<size_t>(localeID) >= locales.size()) {
        Log::Warning("LocalizationHandler: no locale at index " + std::to_string(localeID) + " (" +
                     std::to_string(locales.size()) + " available).");
        co_return;
    }
    system.SetSelectedLocale(locales[static_cast<size_t>(localeID)]);
}

void LocalizationHandler::OnFrame() {
    FollowSelectedLocale();
}

void LocalizationHandler::FollowSelectedLocale() {
    // A change of ours on its way would be undone by following the locale it replaces.
    if (changing_ > 0) return;
    const LocalizationSystem& system = LocalizationSystem::Instance();
    const Locale* selected = system.initialized() ? system.selectedLocale() : nullptr;
    if (!selected) return;
    const auto& locales = system.availableLocales();
    size_t i = static_cast<size_t>(selectedLocale);
    if (selectedLocale < 0 || i >= locales.size() || !(locales[i] == *selected)) {
        auto it = std::find(locales.begin(), locales.end(), *selected);
        if (it == locales.end()) return;
        i = static_cast<size_t>(it - locales.begin());
        selectedLocale = static_cast<int>(i);
    }
    if (Toggle* toggle = i < languageToggles.size() ? languageToggles[i].get() : nullptr) {
        // Its wiring selects the locale that is selected already; its group switches the others off.
        if (!toggle->IsOn()) toggle->SetIsOn(true);
        return;
    }
    // A language this scene has no toggle for: none is shown on.
    for (const Ref<Toggle>& r : languageToggles) {
        Toggle* t = r.get();
        if (!t || !t->IsOn()) continue;
        if (ToggleBehavior* look = t->GetComponent<ToggleBehavior>())
            look->DisableHighlight(true);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

// Gives an empty string both when the table is not loaded and when it has no such entry; the log
// tells the two apart.
std::string LocalizationHandler::GetLocaleByID(const std::string& id) {
    const StringTable* table = _table.GetTable();
    if (!table) {
        Log::Warning("LocalizationHandler: the string table '" + _table.TableIdentity() +
                     "' is not loaded for the selected locale.");
        return {};
    }
    const std::string* value = table->GetEntry(id);
    if (!value) {
        Log::Warning("LocalizationHandler: no entry '" + id + "' in the string table '" +
                     _table.TableIdentity() + "'.");
        return {};
    }
    return *value;
}

// Static, so callers need no handler of their own. A missing handler or binding is logged and
// changes nothing; whether the entry exists is not checked here.
void LocalizationHandler::SetStringReference(LocalizedTextBinding* stringEvent,
                                             const std::string& reference) {
    LocalizationHandler* handler = Instance();
    if (!handler || !stringEvent) {
        Log::Warning(handler ? "LocalizationHandler: no text binding to point at '" + reference + "'."
                             : "LocalizationHandler: no handler to point a text at '" + reference + "'.");
        return;
    }
    stringEvent->SetReference(handler->_table.TableIdentity(), TableEntryReference(reference));
}

} // namespace vt

#include "engine/localization/localized_text.hpp"

#include "engine/core/log.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/text.hpp"

namespace vt {

void LocalizedTextBinding::SetReference(const StringTableReference& tableRef,
                                        const TableEntryReference& entryRef) {
    table = tableRef;
    entry = entryRef.key;
    // A disabled binding just stores the reference; OnEnable shows it later.
    if (isActiveAndEnabled()) RefreshString();
}

void LocalizedTextBinding::RefreshString() {
    LocalizationSystem& system = LocalizationSystem::Instance();
    system.InitializationOperation();
    if (!system.initialized() || entry.empty()) return;
    const Locale* locale = system.selectedLocale();
    const StringTableSet* collection = system.FindCollection(table.TableIdentity());
    const StringTable* t = collection && locale ? collection->TableFor(locale->code) : nullptr;
    // Where there is no mouse a text may say it in touch words: its entry with ".touch" added.
    std::string key = entry;
    if (collection && !world().input.mouse()) {
        std::string touch = entry + ".touch";
        for (const auto& code : collection->locales)
            if (collection->TableFor(code)->GetEntry(touch)) {
                key = std::move(touch);
                break;
            }
    }
    const std::string* value = t ? t->GetEntry(key) : nullptr;
    if (!value && collection) {
        // A missing translation shows the first locale that has one rather than nothing.
        for (const auto& code : collection->locales)
            if ((value = collection->TableFor(code)->GetEntry(key))) break;
    }
    if (value) {
        if (!t || !t->GetEntry(key))
            Log::Warning("Localized text '" + object().name + "': no " + (locale ? locale->code : "") +
                         " text for '" + key + "' in '" + table.TableIdentity() + "'.");
        current_ = *value;
    } else {
        Log::Warning("Localized text '" + object().name + "': no entry '" + entry +
                     "' in the string table '" + table.TableIdentity() + "'.");
        current_ = entry;
    }
    if (Text* text = target.get()) text->text = current_;
    onUpdateString.Invoke(Json(current_));
}

void LocalizedTextBinding::AddStringListener(std::function<void(const std::string&)> listener) {
    onUpdateString.AddListener([l = std::move(listener)](const Json& v) {
        // Static so that both branches yield a reference and no string is copied; a value that is
        // not a string reaches the listener as empty text.
        static const std::string empty;
        l(v.is_string() ? v.get_ref<const std::string&>() : empty);
    });
}

void LocalizedTextBinding::OnEnable() {
    // If initialisation is deferred, the refresh below returns early, and this registration is
    // what brings the text once it completes.
    LocalizationSystem::Instance().Register(this);
    RefreshString();
}

void LocalizedTextBinding::OnDisable() {
    LocalizationSystem::Instance().Unregister(this);
}

} // namespace vt

#pragma once
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/localization/string_table.hpp"
#include "engine/scene/routine.hpp"

namespace vt {

class LocalizedTextBinding;

struct Locale {
    std::string code; // e.g. "en"
    bool operator==(const Locale&) const = default;
};

// The process-wide localization service. Initialisation reads every string table collection in
// the strings directory (`<collection>.json`, in file-name order); the available locales are the
// locales those files list, in order of first appearance. The selection survives scene loads.
//
// The viewer points the service at the scene's strings folder before the first scene runs
// (`SetStringsDirectory`); the default is "scenes/strings" under the working directory. An empty
// directory reads no files: the tables are those added in code.
class LocalizationSystem {
  public:
    static LocalizationSystem& Instance();

    void SetStringsDirectory(std::string directory);
    const std::string& stringsDirectory() const { return directory_; }

    // Starts initialisation on first use; a frame routine waits on it with `co_await WaitFor(op)`.
    // It completes at once unless `deferInitialization` is set, in which case it completes at
    // `CompleteInitialization` (a loader that reads tables in the background calls it; tests do too).
    std::shared_ptr<AsyncOperation> InitializationOperation();
    bool deferInitialization = false;
    void CompleteInitialization();
    bool initialized() const { return init_ && init_->isDone; }

    const std::vector<Locale>& availableLocales() const { return locales_; }
    // The selected locale, or null before one is selected. Initialisation selects the first
    // available locale when nothing was selected before.
    const Locale* selectedLocale() const { return selected_.code.empty() ? nullptr : &selected_; }
    // Selects `locale` and refreshes every localized text binding. Unknown locales are refused
    // with a warning.
    void SetSelectedLocale(const Locale& locale);

    // Null until initialised, or when no collection has that name.
    const StringTableSet* FindCollection(std::string_view name) const;
    // The collection's table for the selected locale, or null.
    const StringTable* GetTable(std::string_view collection) const;

    // Bindings register themselves while enabled.
    void Register(LocalizedTextBinding* binding);
    void Unregister(LocalizedTextBinding* binding);

    // Adds a collection without reading a file (tests, generated content).
    void AddCollection(std::shared_ptr<StringTableSet> collection);
    // Forgets tables, locales, the selection and the initialisation (a fresh run).
    void Reset();

  private:
    LocalizationSystem() = default;
    void LoadDirectory();
    void AddLocales(const StringTableSet& c);
    void RefreshAll();

    std::string directory_ = "scenes/strings";
    std::shared_ptr<AsyncOperation> init_;
    std::vector<std::shared_ptr<StringTableSet>> collections_;
    std::vector<Locale> locales_;
    std::unordered_set<std::string> localeCodes_; // those of locales_, for a lookup that stays linear
    size_t textBytes_ = 0;                        // of the tables read from the folder
    Locale selected_;
    std::vector<Ref<LocalizedTextBinding>> bindings_;
    std::vector<Ref<LocalizedTextBinding>> refreshing_;
};

} // namespace vt

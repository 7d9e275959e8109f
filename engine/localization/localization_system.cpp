#include "engine/localization/localization_system.hpp"

#include "engine/content/content.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/localization/localized_text.hpp"

namespace vt {

LocalizationSystem& LocalizationSystem::Instance() {
    static LocalizationSystem system;
    return system;
}

void LocalizationSystem::SetStringsDirectory(std::string directory) {
    // Takes effect at the next load. Once initialisation is done the directory is not read again
    // until after a Reset.
    directory_ = std::move(directory);
}

std::shared_ptr<AsyncOperation> LocalizationSystem::InitializationOperation() {
    if (!init_) {
        // Stored before completing, because the refresh at the end of completion asks for this
        // operation again and must find it.
        init_ = std::make_shared<AsyncOperation>();
        if (!deferInitialization) CompleteInitialization();
    }
    return init_;
}

void LocalizationSystem::CompleteInitialization() {
    if (!init_) init_ = std::make_shared<AsyncOperation>();
    if (init_->isDone) return;
    LoadDirectory();
    // A locale selected earlier, possible when a collection was added in code, is kept. With no
    // locales at all the selection stays empty.
    if (selected_.code.empty() && !locales_.empty()) selected_ = locales_.front();
    init_->progress = 1;
    // Done is set even when loading failed, so waiters are released and have to look at `failed`.
    // It must come before RefreshAll, which returns early otherwise.
    init_->isDone = true;
    RefreshAll();
}

void LocalizationSystem::LoadDirectory() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (directory_.empty()) return; // every table was added in code
    if (!fs::is_directory(directory_, ec)) {
        Log::Error("Localization: the strings directory '" + directory_ + "' does not exist.");
        init_->failed = true;
        return;
    }
    // Error codes throughout: an entry that cannot be examined (a link that loops, a file that
    // went away) is skipped, never thrown.
    std::vector<fs::path> files;
    for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entry;
        if (it->path().extension() == ".json" && it->is_regular_file(entry)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::string name = path.stem().string();
        if (FindCollection(name)) continue; // added in code already
        std::string text, error, resolved;
        Json doc;
        std::shared_ptr<StringTableSet> c;
        // A link in the folder may lead anywhere; only what stays inside it is read.
        if (ConfineContentPath(directory_, path.filename().string(), "string table", resolved, error) &&
            ReadContentFile(resolved, text, error) && ParseContentJson(text, doc, error))
            c = StringTableSet::FromJson(name, doc, error);
        if (c && c->textBytes > kMaxStringTableText - textBytes_) {
            error = "its text (" + std::to_string(c->textBytes) +
                    " bytes) takes the string tables past their budget of " +
                    std::to_string(kMaxStringTableText) + " bytes";
            c = nullptr;
        }
        if (!c) {
            Log::Error(path.string() + ": " + error + "; the string table is skipped.");
            init_->failed = true;
            continue;
        }
        textBytes_ += c->textBytes;
        collections_.push_back(c);
        AddLocales(*c);
    }
}

void LocalizationSystem::AddLocales(const StringTableSet& c) {
    for (const auto& code : c.locales)
        if (localeCodes_.insert(code).second) locales_.push_back({code});
}

void LocalizationSystem::AddCollection(std::shared_ptr<StringTableSet> collection) {
    if (!collection) return;
    for (auto& c : collections_)
        if (c->name == collection->name) {
            // Replaces the set in place. Locales that only the old set listed remain available,
            // since AddLocales just appends new codes.
            c = collection;
            AddLocales(*c);
            RefreshAll();
            return;
        }
    collections_.push_back(collection);
    AddLocales(*collection);
    RefreshAll();
}

void LocalizationSystem::SetSelectedLocale(const Locale& locale) {
    if (std::find(locales_.begin(), locales_.end(), locale) == locales_.end()) {
        Log::Warning("Localization: the locale '" + locale.code + "' is not available.");
        return;
    }
    selected_ = locale;
    RefreshAll();
}

const StringTableSet* LocalizationSystem::FindCollection(std::string_view name) const {
    // Does not ask whether initialisation is done, which LoadDirectory relies on when it checks
    // for names already taken. The system's hold on the returned set ends when it is replaced or
    // on Reset.
    for (const auto& c : collections_)
        if (c->name == name) return c.get();
    return nullptr;
}

const StringTable* LocalizationSystem::GetTable(std::string_view collection) const {
    if (!initialized() || selected_.code.empty()) return nullptr;
    const StringTableSet* c = FindCollection(collection);
    return c ? c->TableFor(selected_.code) : nullptr;
}

void LocalizationSystem::Register(LocalizedTextBinding* binding) {
    // Registering twice keeps a single entry, so a refresh does not reach the same binding twice.
    for (auto& b : bindings_)
        if (b.get() == binding) return;
    bindings_.emplace_back(binding);
}

void LocalizationSystem::Unregister(LocalizedTextBinding* binding) {
    bindings_.erase(
        std::remove_if(bindings_.begin(), bindings_.end(),
                       [&](const Ref<LocalizedTextBinding>& b) { return !b || b.get() == binding; }),
        bindings_.end());
}

void LocalizationSystem::RefreshAll() {
    if (!initialized()) return;
    // A listener may enable or disable bindings while we refresh.
    refreshing_ = bindings_;
    for (auto& b : refreshing_)
        if (LocalizedTextBinding* binding = b.get(); binding && binding->isActiveAndEnabled())
            binding->RefreshString();
    refreshing_.clear();
}

void LocalizationSystem::Reset() {
    init_.reset();
    collections_.clear();
    locales_.clear();
    localeCodes_.clear();
    textBytes_ = 0;
    selected_ = {};
    deferInitialization = false;
}

} // namespace vt

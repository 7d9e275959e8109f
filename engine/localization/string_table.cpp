#include "engine/localization/string_table.hpp"

#include "engine/content/content.hpp"
#include "engine/localization/localization_system.hpp"

namespace vt {

const std::string* StringTable::GetEntry(const std::string& key) const {
    auto it = entries_.find(key);
    // An entry with empty text is found and gives a pointer to an empty string; null means the key
    // is absent.
    return it == entries_.end() ? nullptr : &it->second;
}

std::shared_ptr<StringTableSet> StringTableSet::FromJson(const std::string& name, const Json& doc,
                                                         std::string& error) {
    if (!doc.is_object()) {
        error = "/: expected an object with \"locales\" and \"entries\"";
        return nullptr;
    }
    auto c = std::make_shared<StringTableSet>();
    c->name = name;
    if (!doc.contains("locales") || !doc["locales"].is_array()) {
        error = "/locales: expected a list of locale codes";
        return nullptr;
    }
    for (size_t i = 0; i < doc["locales"].size(); ++i) {
        const Json& l = doc["locales"][i];
        if (!l.is_string() || l.get<std::string>().empty()) {
            error = "/locales/" + std::to_string(i) + ": expected a locale code string";
            return nullptr;
        }
        if (!c->index_.emplace(l.get<std::string>(), c->locales.size()).second) {
            error = "/locales/" + std::to_string(i) + ": locale '" + Excerpt(l.get<std::string>(), 40) +
                    "' is listed twice";
            return nullptr;
        }
        c->locales.push_back(l.get<std::string>());
        c->tables_.push_back({});
        c->tables_.back().collection = name;
        c->tables_.back().locale = c->locales.back();
    }
    if (doc.contains("entries")) {
        const Json& entries = doc["entries"];
        if (!entries.is_object()) {
            error = "/entries: expected an object of entries by key";
            return nullptr;
        }
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (!it.value().is_object()) {
                error = "/entries/" + Excerpt(it.key(), 40) + ": expected an object of texts by locale";
                return nullptr;
            }
            for (auto v = it.value().begin(); v != it.value().end(); ++v) {
                auto found = c->index_.find(v.key());
                if (found == c->index_.end()) {
                    error = "/entries/" + Excerpt(it.key(), 40) + "/" + Excerpt(v.key(), 40) + ": locale '" +
                            Excerpt(v.key(), 40) + "' is not in \"locales\"";
                    return nullptr;
                }
                if (!v.value().is_string()) {
                    error = "/entries/" + Excerpt(it.key(), 40) + "/" + Excerpt(v.key(), 40) +
                            ": expected a string";
                    return nullptr;
                }
                c->textBytes += it.key().size() + v.value().get_ref<const std::string&>().size();
                c->tables_[found->second].entries_[it.key()] = v.value().get<std::string>();
            }
        }
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "locales" && it.key() != "entries" && it.key() != "$schema") {
            error = "/" + Excerpt(it.key(), 40) + ": unknown key";
            return nullptr;
        }
    return c;
}

const StringTable* StringTableSet::TableFor(std::string_view locale) const {
    auto it = index_.find(locale);
    return it == index_.end() ? nullptr : &tables_[it->second];
}

const StringTable* StringTableReference::GetTable() const {
    return LocalizationSystem::Instance().GetTable(tableCollectionName);
}

} // namespace vt

#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/registry.hpp"

namespace vt {

// One locale's entries of a string table collection.
class StringTable {
  public:
    std::string collection;
    std::string locale;
    // The entry's localized value, or null when the table has no entry with that key.
    const std::string* GetEntry(const std::string& key) const;
    const std::map<std::string, std::string, std::less<>>& entries() const { return entries_; }

  private:
    friend class StringTableSet;
    std::map<std::string, std::string, std::less<>> entries_;
};

// What all the string tables of a run may hold, keys and texts together.
inline constexpr size_t kMaxStringTableText = size_t(64) << 20;

// A named set of string tables, one per locale, read from one JSON file:
// {"locales": ["en", "de"], "entries": {"key": {"en": "...", "de": "..."}}}.
class StringTableSet {
  public:
    std::string name;
    std::vector<std::string> locales;
    size_t textBytes = 0; // of all its keys and texts
    // Parses `doc`; on a fault returns null and sets `error` to where and why.
    static std::shared_ptr<StringTableSet> FromJson(const std::string& name, const Json& doc,
                                                    std::string& error);
    // The table of `locale`, or null when the collection does not list the locale.
    const StringTable* TableFor(std::string_view locale) const;

  private:
    std::vector<StringTable> tables_;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, size_t, Hash, std::equal_to<>> index_; // locale code to its table
};

// Names an entry of a table by its key.
struct TableEntryReference {
    std::string key;
    TableEntryReference() = default;
    TableEntryReference(std::string k) : key(std::move(k)) {}
};

// Names a string table collection. Yields the table of the selected locale and the identity that a
// localized text binding can point at.
class StringTableReference {
  public:
    std::string tableCollectionName;

    StringTableReference() = default;
    StringTableReference(std::string collection) : tableCollectionName(std::move(collection)) {}
    // The collection's table for the selected locale, taken as it is now: null while the
    // localization system is not initialised or the collection or locale is unknown.
    const StringTable* GetTable() const;
    // The identity a binding's reference is set to.
    const std::string& TableIdentity() const { return tableCollectionName; }
    bool empty() const { return tableCollectionName.empty(); }
};

template <> struct FieldCodec<StringTableReference> {
    static void Read(StringTableReference& out, const Json& v, LoadContext& ctx, const std::string& p) {
        if (v.is_null()) {
            out = {};
            return;
        }
        if (!v.is_string()) CodecFail(ctx, p, "a string table collection name", v);
        out.tableCollectionName = v.get<std::string>();
    }
    static Json Write(const StringTableReference& r) {
        return r.empty() ? Json() : Json(r.tableCollectionName);
    }
};

} // namespace vt

#pragma once
// The texts of a product presentation: every text the file gives (a string for every language, an
// object of languages, or a key of a string table it names) becomes an entry of one collection.
#include "product.hpp"

#include <string>
#include <vector>

namespace vt::product {

class Texts {
  public:
    Texts(std::vector<std::string> languages, std::vector<Problem>& problems);
    // Entries of a string table document; later ones replace earlier ones of the same key.
    void AddTable(const Json& doc);
    // Stores `value` under `key` and returns the key to bind, or the table key it names. A null
    // value stores the built-in text `builtin` (empty: none), or `fallback` for every language.
    std::string Put(const Json& value, const std::string& key, const std::string& pointer,
                    const std::string& builtin = "", const std::string& fallback = "");
    bool Has(const std::string& key) const { return entries_.contains(key); }
    // A text by language for `value` (a string, an object by language, a table key, or null for
    // `fallback` in every language).
    Json PerLanguage(const Json& value, const std::string& pointer, const std::string& fallback);
    void Set(const std::string& key, Json entry) { entries_[key] = std::move(entry); }
    const std::vector<std::string>& languages() const { return languages_; }
    // The table document, locales in `order`.
    Json Document(const std::vector<std::string>& order) const;

  private:
    std::vector<std::string> languages_;
    std::vector<Problem>* problems_;
    Json entries_ = Json::object();
};

// The interface's own texts (modes, views, languages, quality, loading) in English, German and
// Chinese; other languages show the English ones.
const Json& BuiltinTexts();

// A key as one token of a JSON pointer.
std::string PointerToken(const std::string& key);

} // namespace vt::product

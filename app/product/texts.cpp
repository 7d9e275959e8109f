#include "texts.hpp"

#include <algorithm>

namespace vt::product {

const Json& BuiltinTexts() {
    static const Json texts = Json::parse(R"({
 "mode.default": {"en": "Default", "de": "Standard", "zh": "默认"},
 "mode.exploded": {"en": "Exploded", "de": "Explosion", "zh": "分解"},
 "mode.xray": {"en": "X-ray", "de": "Röntgen", "zh": "透视"},
 "mode.airflow": {"en": "Airflow", "de": "Luftstrom", "zh": "气流"},
 "lang.en": {"en": "EN"}, "lang.de": {"en": "DE"}, "lang.zh": {"en": "中文"},
 "lang.fr": {"en": "FR"}, "lang.es": {"en": "ES"}, "lang.it": {"en": "IT"}, "lang.ja": {"en": "日本語"},
 "parts.title": {"en": "Parts", "de": "Bauteile", "zh": "部件"},
 "part.pick": {"en": "Tap a part to learn more about it.", "de": "Tippen Sie auf ein Teil, um mehr zu erfahren.",
               "zh": "点击部件，了解更多信息。"},
 "view.front": {"en": "Front", "de": "Vorne", "zh": "正面"},
 "view.side": {"en": "Side", "de": "Seite", "zh": "侧面"},
 "view.top": {"en": "Top", "de": "Oben", "zh": "顶部"},
 "view.detail": {"en": "Detail", "de": "Detail", "zh": "细节"},
 "view.exploded": {"en": "Exploded", "de": "Explosion", "zh": "分解"},
 "view.offset": {"en": "Move product aside", "de": "Produkt zur Seite", "zh": "产品移到一旁"},
 "quality.low": {"en": "Low", "de": "Niedrig", "zh": "低"},
 "quality.medium": {"en": "Medium", "de": "Mittel", "zh": "中"},
 "quality.high": {"en": "High", "de": "Hoch", "zh": "高"},
 "loading": {"en": "Loading…", "de": "Wird geladen …", "zh": "加载中…"}
})");
    return texts;
}

std::string PointerToken(const std::string& key) {
    std::string out;
    for (char c : key)
        out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
}

Texts::Texts(std::vector<std::string> languages, std::vector<Problem>& problems)
    : languages_(std::move(languages)), problems_(&problems) {}

void Texts::AddTable(const Json& doc) {
    if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].is_object()) return;
    for (const auto& [key, value] : doc["entries"].items())
        if (value.is_object()) entries_[key] = value;
}

Json Texts::PerLanguage(const Json& value, const std::string& pointer, const std::string& fallback) {
    Json entry = Json::object();
    if (value.is_object() && value.contains("key")) {
        const Json& k = value["key"];
        if (k.is_string() && entries_.contains(k.get<std::string>())) {
            const Json& e = entries_[k.get<std::string>()];
            for (const auto& lang : languages_)
                entry[lang] = e.contains(lang) && e[lang].is_string() ? e[lang] : Json(fallback);
            return entry;
        }
        problems_->push_back({pointer + "/key", k.is_string()
                                                    ? "no string table entry '" + k.get<std::string>() + "'"
                                                    : "expected a string table key"});
        return PerLanguage(Json(), pointer, fallback);
    }
    if (value.is_object()) {
        std::string any;
        for (const auto& [lang, text] : value.items()) {
            if (!text.is_string())
                problems_->push_back({pointer + "/" + PointerToken(lang), "expected a text"});
            else if (any.empty())
                any = text.get<std::string>();
            if (std::find(languages_.begin(), languages_.end(), lang) == languages_.end())
                problems_->push_back({pointer + "/" + PointerToken(lang),
                                      "'" + lang + "' is not one of the product's languages"});
        }
        for (const auto& lang : languages_) {
            if (value.contains(lang) && value[lang].is_string()) {
                entry[lang] = value[lang];
                continue;
            }
            problems_->push_back(
                {pointer, "no text for language '" + lang + "'; it shows another language's"});
            entry[lang] = any.empty() ? fallback : any;
        }
        return entry;
    }
    if (!value.is_null() && !value.is_string())
        problems_->push_back({pointer, "expected a text, an object of texts by language or {\"key\": ...}"});
    for (const auto& lang : languages_)
        entry[lang] = value.is_string() ? value.get<std::string>() : fallback;
    return entry;
}

std::string Texts::Put(const Json& value, const std::string& key, const std::string& pointer,
                       const std::string& builtin, const std::string& fallback) {
    if (value.is_null() && !builtin.empty()) {
        // A table the file names may give the interface's texts its own words.
        if (entries_.contains(builtin)) return builtin;
        const Json& b = BuiltinTexts();
        if (b.contains(builtin)) {
            Json entry = Json::object();
            for (const auto& lang : languages_)
                entry[lang] = b[builtin].contains(lang) ? b[builtin][lang] : b[builtin]["en"];
            entries_[builtin] = entry;
            return builtin;
        }
    }
    if (value.is_object() && value.contains("key") && value["key"].is_string() &&
        entries_.contains(value["key"].get<std::string>()))
        return value["key"].get<std::string>();
    entries_[key] = PerLanguage(value, pointer, fallback);
    return key;
}

Json Texts::Document(const std::vector<std::string>& order) const {
    return {{"locales", order}, {"entries", entries_}};
}

} // namespace vt::product

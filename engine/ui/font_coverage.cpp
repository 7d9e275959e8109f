#include "engine/ui/font_coverage.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "engine/localization/string_table.hpp"
#include "engine/scene/world.hpp"
#include "engine/text/text.hpp"
#include "engine/ui/text.hpp"

namespace vt {
namespace {

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string CheckUiFontCoverage(const World& world, const std::string& stringsDirectory) {
    const text::Font& font = text::UiFont();
    if (!font.loaded()) return {};
    // Each text's missing characters are merged through a set: many texts and many missing
    // characters stay linear.
    std::u32string missing, part;
    std::unordered_set<char32_t> listed;
    auto check = [&](const std::string& text) {
        part.clear();
        font.Missing(text, part);
        for (char32_t c : part)
            if (listed.insert(c).second) missing.push_back(c);
    };
    world.ForEach<Text>([&](Text* t) { check(t->text); });
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    // The same entries the localization loader reads, read through the same checks: a folder or
    // pipe named *.json must not abort or block the viewer here either.
    for (fs::directory_iterator it(stringsDirectory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entry; // a link that loops skips itself, not the entries after it
        if (it->path().extension() == ".json" && it->is_regular_file(entry)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::string bytes, error, resolved;
        Json doc;
        if (!ConfineContentPath(stringsDirectory, f.filename().string(), "string table", resolved, error) ||
            !ReadContentFile(resolved, bytes, error) || !ParseContentJson(bytes, doc, error))
            continue; // the localization service reports broken tables and tables outside
        auto set = StringTableSet::FromJson(f.stem().string(), doc, error);
        if (!set) continue;
        for (const std::string& locale : set->locales)
            if (const StringTable* table = set->TableFor(locale))
                for (const auto& [key, value] : table->entries())
                    check(value);
    }
    if (missing.empty()) return {};
    std::string chars, names;
    for (char32_t c : missing) {
        AppendUtf8(c, chars);
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        if (!names.empty()) names += ", ";
        AppendUtf8(c, names);
        names += std::string(" (") + code + ")";
    }
    Log::Warning("The UI font has no glyph for " + names + "; these draw as boxes.");
    return chars;
}

} // namespace vt

// String-table files.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/content/content.hpp"
#include "engine/localization/string_table.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    std::string error;
    if (!vt::ParseContentJson(std::string_view(reinterpret_cast<const char*>(data), size), doc, error))
        return 0;
    if (auto set = vt::StringTableSet::FromJson("fuzz", doc, error))
        for (const auto& locale : set->locales)
            if (const vt::StringTable* t = set->TableFor(locale)) t->GetEntry("key");
    return 0;
}

#pragma once
// JSON Schemas (draft 2020-12) of product files and string tables; scene files' is the engine's.
#include <nlohmann/json.hpp>

#include <string>

namespace vt::product {

nlohmann::json ProductSchema();
nlohmann::json StringsSchema();
// "scene", "product" or "strings"; null for another name.
nlohmann::json SchemaNamed(const std::string& name);
// The keys a product file may hold at its top.
const char* const* ProductKeys();

} // namespace vt::product

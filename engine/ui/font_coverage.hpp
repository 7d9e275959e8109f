#pragma once
#include <string>

namespace vt {

class World;

// Checks that the UI font can draw every character the scene may show: the texts of the world's
// UI texts and every entry of the string tables in `stringsDirectory`. Warns once, naming the
// characters it lacks; returns them (UTF-8, in order of first appearance).
std::string CheckUiFontCoverage(const World& world, const std::string& stringsDirectory);

} // namespace vt

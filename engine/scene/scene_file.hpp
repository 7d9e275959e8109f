#pragma once
#include <string>

#include "engine/scene/registry.hpp"

namespace vt {

class World;

// Objects one scene file may build, counting template instances and model nodes.
inline constexpr size_t kMaxSceneObjects = 100000;

// Builds a scene file's objects into a new scene of `world`, replacing the loaded scenes when
// `replace` is set. On any error nothing of the file stays in the world; the error is logged
// with the file, the JSON pointer and the reason, and returned in `error`. An object with a
// "model" gets the model's nodes as children; a child described under it with a node's name
// extends that node (its components and children are added to it) rather than adding a sibling.
bool LoadSceneJson(World& world, const Json& doc, const std::string& file, bool replace,
                   std::string* error = nullptr);
bool LoadSceneFromFile(World& world, const std::string& path, bool replace, std::string* error = nullptr);

} // namespace vt

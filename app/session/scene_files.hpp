#pragma once
// What a scene needs from outside, for a host that must fetch its files before it runs.
#include <string>
#include <vector>

namespace vt::app {

// The files of the scene at `scenePath`, relative to its folder: the scene itself, the scenes it
// lists, the models, environment images and sprites they name, the files those models name (a
// .gltf's buffers and images), and the string tables of its strings folder. For a product file:
// the file, its model (and a .gltf's files), the string tables it lists and what its scene
// objects and templates name. Each name once, in
// the order found. Names that content may not use (outside the folder) and files that cannot be
// read are left out: loading reports them with their reasons.
std::vector<std::string> SceneFiles(const std::string& scenePath);

} // namespace vt::app

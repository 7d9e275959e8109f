#pragma once
#include "options.hpp"

#include <nlohmann/json.hpp>

namespace vt {
class World;
}

namespace vt::app {

class ModelLibrary;

// Shows the product file `o.input` (already read into `doc`): its model, expanded into the
// presentation's scene, and its texts. Each problem in the file is one warning line naming the
// file, the JSON pointer and the reason; the rest is still shown. Returns an exit code.
int LoadProductScene(World& world, const Options& o, const nlohmann::json& doc, ModelLibrary& models);

} // namespace vt::app

#pragma once
#include "app/product/product.hpp"
#include "options.hpp"

#include <nlohmann/json.hpp>

namespace vt {
class World;
}

namespace vt::app {

class ModelLibrary;

// Expands the product file `doc` read from `file` for a frame of `aspect` into `e` (its scene
// naming the model as the scene loader finds it) and adds its texts to the localization system.
// Each problem in the file is logged as a warning line. False with a one-line reason when the
// model or the texts cannot be used. `expandMs`, when given, is the expansion's own time.
bool ExpandProductFile(const nlohmann::json& doc, const std::string& file, float aspect, ModelLibrary& models,
                       product::Expansion& e, std::string& error, double* expandMs = nullptr);

// Shows the product file `o.input` (already read into `doc`): its model, expanded into the
// presentation's scene, and its texts. Each problem in the file is one warning line naming the
// file, the JSON pointer and the reason; the rest is still shown. Returns an exit code.
int LoadProductScene(World& world, const Options& o, const nlohmann::json& doc, ModelLibrary& models);

} // namespace vt::app

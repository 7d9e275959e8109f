#pragma once
#include "cli/options.hpp"
#include "model_library.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vt {
class World;
class SceneObject;
} // namespace vt

namespace vt::render {
struct ModelAssets;
struct Bounds;
} // namespace vt::render

namespace vt::app {

// Runs a scene or a model in a window or headless; returns an exit code.
int RunRendered(const Options& o);

// A presentation around any model: the orbit showroom's views, framed from the model's bounds.
nlohmann::json ModelPresentation(const std::string& templatePath, const std::string& modelPath,
                                 const render::Bounds& bounds);

} // namespace vt::app

#pragma once
#include "options.hpp"

namespace vt {
class World;
}

namespace vt::app {

class ModelLibrary;

// Loads `o.input` as the start scene of `world`, with the scene list it declares, or the
// presentation a product file describes. Returns an exit code.
int LoadStartScene(World& world, const Options& o, ModelLibrary& models);

} // namespace vt::app

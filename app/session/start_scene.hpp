#pragma once
#include "options.hpp"

namespace vt {
class World;
}

namespace vt::app {

// Loads `o.input` as the start scene of `world`, with the scene list it declares. Returns an
// exit code.
int LoadStartScene(World& world, const Options& o);

} // namespace vt::app

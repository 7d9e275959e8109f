#pragma once
#include "app/session/options.hpp"

namespace vt::hosts {

// The logic-only run: no window, no GL.
int RunLogicOnly(const app::Options& o);

} // namespace vt::hosts

#pragma once
// The native platform layers: each owns its loop and drives one viewer. Return exit codes.
#include "app/session/options.hpp"

namespace vt::hosts {

// A desktop window: events from SDL, frames until the window is closed or the scene quits.
int RunWindow(const app::Options& o);

// No window and no display: a fixed number of frames into an offscreen target.
int RunHeadless(const app::Options& o);

} // namespace vt::hosts

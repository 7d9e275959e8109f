#pragma once
#include "options.hpp"

namespace vt {
class World;
}

namespace vt::app {

// Puts a started presentation into the language, view and mode the command line asks for
// (--lang, --view, --mode), as the person's taps on the view button and the mode toggle would, then runs its
// logic on until the mode's animation and the camera's flight have ended, so that the next frame
// shows where they end. Names the presentation lacks get one warning each. Call once the world
// has run its first frame.
void ApplyStartState(World& world, const Options& o);

} // namespace vt::app

#pragma once
// Feeds SDL's mouse, wheel, keyboard and finger events into the engine's input layer, in pixels
// with y growing upward.
#include "engine/input/finger_ids.hpp"
#include "engine/input/input.hpp"

union SDL_Event;

namespace vt::hosts {

class SdlInput {
  public:
    // Handles one event; returns true when it was input. `drawableW/H` are the framebuffer size,
    // `windowW/H` the window size in screen units (they differ on high-density displays).
    bool Handle(const SDL_Event& e, Input& input, int drawableW, int drawableH, int windowW, int windowH);

  private:
    FingerIds fingers_;
};

} // namespace vt::hosts

#pragma once
// Feeds SDL's mouse, wheel, keyboard and finger events into the engine's input layer, in pixels
// with y growing upward.
#include "engine/input/input.hpp"

union SDL_Event;

namespace vt::app {

class SdlInput {
  public:
    // Handles one event; returns true when it was input. `drawableW/H` are the framebuffer size,
    // `windowW/H` the window size in screen units (they differ on high-density displays).
    bool Handle(const SDL_Event& e, Input& input, int drawableW, int drawableH, int windowW, int windowH);

  private:
    // SDL finger ids are 64-bit and arbitrary; the input layer gets small stable ones.
    int FingerId(long long sdlId, bool create);
    void ReleaseFinger(long long sdlId);
    struct Finger {
        long long sdl;
        int id;
    };
    Finger fingers_[16] = {};
    int used_ = 0;
};

} // namespace vt::app

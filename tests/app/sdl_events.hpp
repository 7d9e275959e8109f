#pragma once
// The window's input backend under test: events pushed into SDL's queue under its dummy video
// driver and read back through the backend into the input layer, as the window's frame loop
// does between frames. Points are window pixels from the top-left, as SDL reports them.
#include "app/hosts/sdl_input.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace vt::testing {

// Events as SDL makes them.
inline SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

inline SDL_Event Button(bool down, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL fills both the whole notches and the precise amount; a trackpad's fraction of a notch
// shows in the precise amount first.
inline SDL_Event Wheel(float x, float y, bool flipped = false, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = which;
    e.wheel.x = int(x);
    e.wheel.y = int(y);
    e.wheel.preciseX = x;
    e.wheel.preciseY = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

inline SDL_Event KeyEvent(bool down, SDL_Scancode s, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = s;
    e.key.keysym.sym = SDL_GetKeyFromScancode(s);
    return e;
}

// Positions are fractions of the window, y growing downward, as SDL gives them.
inline SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    return e;
}

// A mouse, a wheel and keys at window pixels, delivered through the backend.
class SdlEvents {
  public:
    SdlEvents(int width, int height) : w_(width), h_(height) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!ok_) ADD_FAILURE() << "no SDL video: " << SDL_GetError();
    }
    ~SdlEvents() {
        if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SdlEvents(const SdlEvents&) = delete;
    SdlEvents& operator=(const SdlEvents&) = delete;

    void Move(int x, int y) {
        SDL_Event e = Motion(x, y);
        e.motion.xrel = x - x_;
        e.motion.yrel = y - y_;
        x_ = x;
        y_ = y;
        SDL_PushEvent(&e);
    }
    // SDL_BUTTON_LEFT, _RIGHT or _MIDDLE, at the pointer's position.
    void Button(uint8_t button, bool down) {
        SDL_Event e = vt::testing::Button(down, button, x_, y_);
        e.button.clicks = 1;
        SDL_PushEvent(&e);
    }
    // Notches away from the user are positive; each notch is an event of its own, as a wheel
    // sends them.
    void Wheel(int notches) {
        for (int i = 0; i < std::abs(notches); ++i) {
            SDL_Event e = vt::testing::Wheel(0, notches > 0 ? 1.0f : -1.0f);
            SDL_PushEvent(&e);
        }
    }
    void Key(SDL_Scancode code, bool down) {
        SDL_Event e = KeyEvent(down, code);
        SDL_PushEvent(&e);
    }
    // Hands everything queued to `input`, the window being the framebuffer's size.
    void Deliver(Input& input) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            backend_.Handle(e, input, w_, h_, w_, h_);
    }

  private:
    hosts::SdlInput backend_;
    int w_, h_;
    int x_ = 0, y_ = 0;
    bool ok_ = false;
};

} // namespace vt::testing

#pragma once
// The window's input backend under test: events pushed into SDL's queue under its dummy video
// driver and read back through the backend into the input layer, as the window's frame loop
// does between frames. Points are window pixels from the top-left, as SDL reports them.
#include "app/hosts/sdl_input.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace vt::testing {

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
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = x - x_;
        e.motion.yrel = y - y_;
        x_ = x;
        y_ = y;
        SDL_PushEvent(&e);
    }
    // SDL_BUTTON_LEFT, _RIGHT or _MIDDLE, at the pointer's position.
    void Button(uint8_t button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x_;
        e.button.y = y_;
        SDL_PushEvent(&e);
    }
    // Notches away from the user are positive; each notch is an event of its own, as a wheel
    // sends them.
    void Wheel(int notches) {
        for (int i = 0; i < std::abs(notches); ++i) {
            SDL_Event e{};
            e.type = SDL_MOUSEWHEEL;
            e.wheel.y = notches > 0 ? 1 : -1;
            e.wheel.preciseY = float(e.wheel.y); // as SDL fills both
            e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            SDL_PushEvent(&e);
        }
    }
    void Key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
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

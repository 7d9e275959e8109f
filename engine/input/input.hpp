#pragma once
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/math/vec.hpp"

namespace vt {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Screen positions and movements are in pixels, y growing upward.
struct Touch {
    int id = 0;
    Vec2 position;
    Vec2 delta; // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

struct MouseState {
    Vec2 position;
    Vec2 delta;  // since the previous frame, or since the press in a frame a button went down
    Vec2 scroll; // this frame, in wheel steps (y up is away from the user)
    bool leftHeld = false, rightHeld = false, middleHeld = false;
    bool leftPressed = false, rightPressed = false, middlePressed = false;    // this frame
    bool leftReleased = false, rightReleased = false, middleReleased = false; // this frame
};

// clang-format off
enum class Key : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Up, Down, Left, Right,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on
Key KeyFromName(std::string_view name); // Key::None when unknown
const char* KeyName(Key k);

enum class InputDevice { Mouse, Keyboard, Touch };
struct InputEvent {
    InputDevice device;
    int code = 0; // key, button or touch id
};

class Input;

// An action with a 2D value, read only while enabled.
class InputAction {
  public:
    enum class Binding { None, MouseScroll, MouseDelta, MousePosition };
    explicit InputAction(Binding b = Binding::None) : binding(b) {}
    Binding binding;
    void Enable() { enabled_ = true; }
    void Disable() { enabled_ = false; }
    bool enabled() const { return enabled_; }
    Vec2 ReadValue(const Input& input) const;

  private:
    bool enabled_ = false;
};

// The input layer. A backend (the viewer's window, or a simulated device in tests) feeds it
// between frames; components read it during frames.
class Input {
  public:
    // Call before feeding a new frame's events: per-frame movement and presses start at zero.
    void BeginFrame();

    // Touch tracking is counted: it stays on while any user has it on.
    void EnableTouchTracking() { ++touchTrackingUsers_; }
    void DisableTouchTracking() {
        if (touchTrackingUsers_ > 0) --touchTrackingUsers_;
    }
    bool touchTrackingEnabled() const { return touchTrackingUsers_ > 0; }
    // Current touches; empty while tracking is off.
    const std::vector<Touch>& activeTouches() const { return touchTrackingEnabled() ? touches_ : empty_; }
    // The first touch that began and is still down, tracked or not.
    const Touch* primaryTouch() const;
    int rawTouchCount() const { return static_cast<int>(touches_.size()); }

    // The mouse, or null when none is attached.
    const MouseState* mouse() const { return mousePresent_ ? &mouse_ : nullptr; }
    void SetMousePresent(bool present) { mousePresent_ = present; }

    bool KeyHeld(Key k) const { return held_[Index(k)]; }
    bool KeyPressed(Key k) const { return pressed_[Index(k)]; }
    bool KeyReleased(Key k) const { return released_[Index(k)]; }

    // Position of whichever pointing device was used last (mouse or primary touch). After a
    // touch ends it stays where the finger lifted until the mouse moves.
    Vec2 pointerPosition() const;
    bool pointerIsTouch() const { return lastPointerTouch_; }

    // The hook called for every input event of any device.
    int AddEventHook(std::function<void(const InputEvent&)> hook);
    void RemoveEventHook(int id);

    // Backend feed.
    void FeedMouseMove(Vec2 position);
    void FeedMouseButton(int button, bool down); // 0 left, 1 right, 2 middle
    void FeedScroll(Vec2 steps);
    void FeedKey(Key key, bool down);
    void FeedTouch(int id, TouchPhase phase, Vec2 position);
    void Clear();

  private:
    static size_t Index(Key k) {
        int i = static_cast<int>(k);
        return i > 0 && i < static_cast<int>(Key::Count) ? static_cast<size_t>(i) : 0;
    }
    void Raise(InputDevice d, int code);

    int touchTrackingUsers_ = 0;
    std::vector<Touch> touches_;
    std::vector<Touch> empty_;
    int primaryId_ = -1;
    bool mousePresent_ = true;
    MouseState mouse_;
    bool lastPointerTouch_ = false;
    Vec2 lastTouchPosition_;
    std::array<bool, static_cast<size_t>(Key::Count)> held_{}, pressed_{}, released_{};
    struct Hook {
        int id;
        std::function<void(const InputEvent&)> fn;
    };
    std::vector<Hook> hooks_;
    int nextHook_ = 1;
};

} // namespace vt

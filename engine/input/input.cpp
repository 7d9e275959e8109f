#include "engine/input/input.hpp"

#include <algorithm>
#include <string>

namespace vt {
namespace {
// Indexed by the numeric value of Key, so the order must match the enum. The assertion below
// catches a missing or extra name, but not two swapped ones.
const char* const kKeyNames[] = {
    "None", "A",         "B",         "C",          "D",        "E",         "F",       "G",
    "H",    "I",         "J",         "K",          "L",        "M",         "N",       "O",
    "P",    "Q",         "R",         "S",          "T",        "U",         "V",       "W",
    "X",    "Y",         "Z",         "0",          "1",        "2",         "3",       "4",
    "5",    "6",         "7",         "8",          "9",        "Space",     "Enter",   "Escape",
    "Tab",  "Backspace", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "Up",   "Down",      "Left",      "Right",      "F1",       "F2",        "F3",      "F4",
    "F5",   "F6",        "F7",        "F8",         "F9",       "F10",       "F11",     "F12"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count));
} // namespace

// Compares without regard to case, so "escape" finds Escape. Digits go by their bare character:
// "5" gives Digit5.
Key KeyFromName(std::string_view name) {
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        std::string_view n = kKeyNames[i];
        if (n.size() != name.size()) continue;
        bool same = std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
        if (same) return static_cast<Key>(i);
    }
    return Key::None;
}

const char* KeyName(Key k) {
    int i = static_cast<int>(k);
    return i >= 0 && i < static_cast<int>(Key::Count) ? kKeyNames[i] : "None";
}

Vec2 InputAction::ReadValue(const Input& input) const {
    if (!enabled_) return {};
    const MouseState* m = input.mouse();
    if (!m) return {};
    switch (binding) {
    case Binding::MouseScroll:
        return m->scroll;
    case Binding::MouseDelta:
        return m->delta;
    case Binding::MousePosition:
        return m->position;
    case Binding::None:
        break;
    }
    return {};
}

// Finished touches are erased before the phases are reset. In the other order they would turn
// Stationary and never be removed.
void Input::BeginFrame() {
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (auto& t : touches_) {
        t.delta = {};
        t.phase = TouchPhase::Stationary;
    }
    // Frees the primary role once its touch is gone. Fingers already down are not promoted; the
    // next new touch takes the role.
    if (primaryId_ >= 0 &&
        std::none_of(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == primaryId_; }))
        primaryId_ = -1;
    mouse_.delta = {};
    mouse_.scroll = {};
    mouse_.leftPressed = mouse_.rightPressed = mouse_.middlePressed = false;
    mouse_.leftReleased = mouse_.rightReleased = mouse_.middleReleased = false;
    pressed_.fill(false);
    released_.fill(false);
}

const Touch* Input::primaryTouch() const {
    for (const auto& t : touches_)
        if (t.id == primaryId_) return &t;
    return nullptr;
}

Vec2 Input::pointerPosition() const {
    if (lastPointerTouch_) {
        const Touch* t = primaryTouch();
        return t ? t->position : lastTouchPosition_;
    }
    return mouse_.position;
}

int Input::AddEventHook(std::function<void(const InputEvent&)> hook) {
    hooks_.push_back({nextHook_, std::move(hook)});
    return nextHook_++;
}

void Input::RemoveEventHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.id == id; }),
                 hooks_.end());
}

void Input::Raise(InputDevice d, int code) {
    InputEvent e{d, code};
    // Index loop: a hook may remove itself.
    for (size_t i = 0; i < hooks_.size(); ++i) {
        // The copy keeps the callable alive while it runs, even if the hook erases its own entry
        // or adds one that reallocates the vector.
        auto fn = hooks_[i].fn;
        fn(e);
    }
}

void Input::FeedMouseMove(Vec2 position) {
    // Moves add up within a frame: from (10,10) to (15,10) and then (12,14) gives a delta of
    // (2,4).
    mouse_.delta += position - mouse_.position;
    mouse_.position = position;
    lastPointerTouch_ = false;
    Raise(InputDevice::Mouse, -1);
}

void Input::FeedMouseButton(int button, bool down) {
    bool* held = button == 0 ? &mouse_.leftHeld : button == 1 ? &mouse_.rightHeld : &mouse_.middleHeld;
    bool* pressed = button == 0   ? &mouse_.leftPressed
                    : button == 1 ? &mouse_.rightPressed
                                  : &mouse_.middlePressed;
    bool* released = button == 0   ? &mouse_.leftReleased
                     : button == 1 ? &mouse_.rightReleased
                                   : &mouse_.middleReleased;
    // A drag measures from where the button went down: the movement that brought the pointer
    // there in the same frame is not part of it (it would launch a fling on a quick click).
    if (down && !*held) {
        *pressed = true;
        mouse_.delta = {};
    }
    if (!down && *held) *released = true;
    *held = down;
    lastPointerTouch_ = false;
    Raise(InputDevice::Mouse, button);
}

void Input::FeedScroll(Vec2 steps) {
    mouse_.scroll += steps;
    // Code 3 lies outside the button codes 0 to 2. Scrolling leaves the last-used pointer device
    // as it was.
    Raise(InputDevice::Mouse, 3);
}

void Input::FeedKey(Key key, bool down) {
    size_t i = Index(key);
    // Index maps None and out-of-range keys to 0. Stopping here keeps slot 0 false, so queries for
    // such keys answer false, and no event is raised.
    if (i == 0) return;
    if (down && !held_[i]) pressed_[i] = true;
    if (!down && held_[i]) released_[i] = true;
    held_[i] = down;
    Raise(InputDevice::Keyboard, static_cast<int>(key));
}

void Input::FeedTouch(int id, TouchPhase phase, Vec2 position) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
    if (it == touches_.end()) {
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) return;
        touches_.push_back({id, position, {}, TouchPhase::Began});
        if (primaryId_ < 0) primaryId_ = id;
    } else {
        it->delta += position - it->position;
        it->position = position;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled)
            it->phase = phase;
        else if (it->phase != TouchPhase::Began)
            it->phase = TouchPhase::Moved;
    }
    if (id == primaryId_) lastTouchPosition_ = position;
    lastPointerTouch_ = true;
    Raise(InputDevice::Touch, id);
}

// Drops held input without reporting releases or ended touches. Hooks, the tracking count and
// mouse presence are kept.
void Input::Clear() {
    touches_.clear();
    primaryId_ = -1;
    mouse_ = {};
    held_.fill(false);
    pressed_.fill(false);
    released_.fill(false);
}

} // namespace vt

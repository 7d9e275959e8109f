#include "web_input.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace vt::hosts {

namespace {

WebInput* g_installed = nullptr; // for the page's tests, which read what the backend fed

Key MapKey(const char* code) {
    auto is = [&](const char* s) { return std::strcmp(code, s) == 0; };
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && !code[4])
        return Key(int(Key::A) + (code[3] - 'A'));
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && !code[6])
        return code[5] == '0' ? Key::Digit0 : Key(int(Key::Digit1) + (code[5] - '1'));
    if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
        int n = code[1] - '0';
        if (code[2] >= '0' && code[2] <= '2' && !code[3])
            n = n * 10 + (code[2] - '0');
        else if (code[2])
            return Key::None;
        if (n >= 1 && n <= 12) return Key(int(Key::F1) + n - 1);
    }
    static constexpr struct {
        const char* code;
        Key key;
    } named[] = {{"Space", Key::Space},
                 {"Enter", Key::Enter},
                 {"Escape", Key::Escape},
                 {"Tab", Key::Tab},
                 {"Backspace", Key::Backspace},
                 {"ShiftLeft", Key::LeftShift},
                 {"ShiftRight", Key::RightShift},
                 {"ControlLeft", Key::LeftCtrl},
                 {"ControlRight", Key::RightCtrl},
                 {"AltLeft", Key::LeftAlt},
                 {"AltRight", Key::RightAlt},
                 {"ArrowUp", Key::Up},
                 {"ArrowDown", Key::Down},
                 {"ArrowLeft", Key::Left},
                 {"ArrowRight", Key::Right}};
    for (const auto& n : named)
        if (is(n.code)) return n.key;
    return Key::None;
}

int MapButton(unsigned short b) {
    switch (b) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return -1;
    }
}

bool Held(const MouseState& m, int button) {
    return button == 0 ? m.leftHeld : button == 1 ? m.rightHeld : button == 2 && m.middleHeld;
}

// Presses come from the canvas; moves and releases from the whole page, so that a drag that
// leaves the canvas goes on and ends where the button comes up, as a window's does. Positions
// are taken from the viewport, since a listener on the page measures from the page.
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* w = static_cast<WebInput*>(user);
    const MouseState* m = w->input->mouse();
    double x = 0, y = 0;
    bool inside = w->CanvasPoint(double(e->clientX), double(e->clientY), x, y);
    int b = MapButton(e->button);
    bool dragging = m && (m->leftHeld || m->rightHeld || m->middleHeld);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        if (!inside && !dragging) return EM_FALSE; // the rest of the page's pointer
        w->wake();
        w->input->FeedMouseMove(w->Pixel(x, y));
        return EM_FALSE;
    }
    if (type == EMSCRIPTEN_EVENT_MOUSEUP && !(m && b >= 0 && Held(*m, b)))
        return EM_FALSE; // pressed elsewhere
    w->wake();
    w->input->FeedMouseMove(w->Pixel(x, y));
    if (b >= 0) w->input->FeedMouseButton(b, type == EMSCRIPTEN_EVENT_MOUSEDOWN);
    // The right button pans: no context menu over the canvas.
    return EM_TRUE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* user) {
    auto* w = static_cast<WebInput*>(user);
    w->wake();
    // One notch is 100 pixels or 3 lines in the browsers we target; positive steps are away from
    // the user, where the page's deltaY is negative, and to the right, as the page's deltaX is.
    double unit = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
    w->input->FeedMouseMove(w->Pixel(e->mouse.targetX, e->mouse.targetY));
    w->input->FeedScroll({float(e->deltaX / unit), float(-e->deltaY / unit)});
    return EM_TRUE; // the page lets the wheel through only when it should zoom (vitrine-view.js)
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    if (e->repeat) return EM_FALSE;
    Key k = MapKey(e->code);
    if (k == Key::None) return EM_FALSE;
    auto* w = static_cast<WebInput*>(user);
    w->wake();
    w->input->FeedKey(k, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_FALSE; // the page keeps its own shortcuts
}

// The focus went elsewhere (Tab, a click on the page): keys held now are released there, unseen.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
    auto* w = static_cast<WebInput*>(user);
    for (int k = 1; k < int(Key::Count); ++k)
        if (w->input->KeyHeld(Key(k))) w->input->FeedKey(Key(k), false);
    w->wake();
    return EM_FALSE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* w = static_cast<WebInput*>(user);
    w->wake();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        bool begin = type == EMSCRIPTEN_EVENT_TOUCHSTART;
        int id = w->fingers.Map(t.identifier, begin);
        if (id < 0) continue;
        TouchPhase phase = begin                                  ? TouchPhase::Began
                           : type == EMSCRIPTEN_EVENT_TOUCHMOVE   ? TouchPhase::Moved
                           : type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? TouchPhase::Canceled
                                                                  : TouchPhase::Ended;
        w->input->FeedTouch(id, phase, w->Pixel(t.targetX, t.targetY));
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) w->fingers.Release(t.identifier);
    }
    // Moves and lifts are handled here: no zooming of the page, nor the mouse events browsers make
    // up. A touch's start is left to the page, which may scroll with it where the canvas allows
    // (vitrine-view.js lets a vertical swipe scroll a shop page).
    return type != EMSCRIPTEN_EVENT_TOUCHSTART;
}

} // namespace

void WebInput::Install(const std::string& target, Input& in, void (*onEvent)(), bool keysFromWindow) {
    target_ = target;
    input = &in;
    g_installed = this;
    wake = onEvent;
    const char* t = target_.c_str();
    bool hover = EM_ASM_INT({ return matchMedia('(any-hover: hover)').matches ? 1 : 0; });
    in.SetMousePresent(hover);
    emscripten_set_mousedown_callback(t, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
    emscripten_set_wheel_callback(t, this, EM_TRUE, OnWheel);
    emscripten_set_touchstart_callback(t, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(t, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(t, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(t, this, EM_TRUE, OnTouch);
    // Keys only while the canvas has the focus: what is typed elsewhere on the page is the page's.
    const char* keys = keysFromWindow ? EMSCRIPTEN_EVENT_TARGET_WINDOW : t;
    emscripten_set_keydown_callback(keys, this, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(keys, this, EM_TRUE, OnKey);
    if (!keysFromWindow) emscripten_set_blur_callback(t, this, EM_TRUE, OnBlur);
}

void WebInput::SetScale(int drawableW, int drawableH, double cssW, double cssH) {
    sx_ = cssW > 0 ? float(drawableW / cssW) : 1.0f;
    sy_ = cssH > 0 ? float(drawableH / cssH) : 1.0f;
    height_ = float(drawableH);
    cssW_ = cssW;
    cssH_ = cssH;
}

bool WebInput::CanvasPoint(double clientX, double clientY, double& x, double& y) const {
    double left = EM_ASM_DOUBLE(
        {
            const c = document.querySelector(UTF8ToString($0));
            return c ? c.getBoundingClientRect().left : 0;
        },
        target_.c_str());
    double top = EM_ASM_DOUBLE(
        {
            const c = document.querySelector(UTF8ToString($0));
            return c ? c.getBoundingClientRect().top : 0;
        },
        target_.c_str());
    x = clientX - left;
    y = clientY - top;
    return x >= 0 && y >= 0 && x < cssW_ && y < cssH_;
}

Vec2 WebInput::Pixel(double cssX, double cssY) const {
    return {float(cssX) * sx_, height_ - float(cssY) * sy_};
}

} // namespace vt::hosts

// What the input layer holds now, as JSON, for the page's tests: the mouse (null when none), the
// keys held and the touches, positions in drawable pixels with y up.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vitrine_input_state() {
    static std::string out;
    out = "{}";
    vt::hosts::WebInput* w = vt::hosts::g_installed;
    if (!w || !w->input) return out.c_str();
    vt::Input& in = *w->input;
    char buf[256];
    out = "{\"mouse\":";
    if (const vt::MouseState* m = in.mouse()) {
        std::snprintf(
            buf, sizeof buf,
            "{\"x\":%g,\"y\":%g,\"dx\":%g,\"dy\":%g,\"scrollX\":%g,\"scrollY\":%g,"
            "\"left\":%d,\"right\":%d,\"middle\":%d,\"pressed\":[%d,%d,%d],\"released\":[%d,%d,%d]}",
            double(m->position.x), double(m->position.y), double(m->delta.x), double(m->delta.y),
            double(m->scroll.x), double(m->scroll.y), m->leftHeld, m->rightHeld, m->middleHeld,
            m->leftPressed, m->rightPressed, m->middlePressed, m->leftReleased, m->rightReleased,
            m->middleReleased);
        out += buf;
    } else {
        out += "null";
    }
    out += ",\"keys\":[";
    for (int k = 1; k < int(vt::Key::Count); ++k)
        if (in.KeyHeld(vt::Key(k))) {
            if (out.back() != '[') out += ',';
            out += std::string("\"") + vt::KeyName(vt::Key(k)) + "\"";
        }
    out += "],\"touches\":[";
    static const char* const phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    in.EnableTouchTracking(); // the list is kept whether or not anyone tracks it
    for (const vt::Touch& t : in.activeTouches()) {
        if (out.back() != '[') out += ',';
        std::snprintf(buf, sizeof buf, "{\"id\":%d,\"x\":%g,\"y\":%g,\"dx\":%g,\"dy\":%g,\"phase\":\"%s\"}",
                      t.id, double(t.position.x), double(t.position.y), double(t.delta.x), double(t.delta.y),
                      phases[int(t.phase)]);
        out += buf;
    }
    in.DisableTouchTracking();
    out += "]}";
    return out.c_str();
}

#pragma once
// The frame's 2D overlay: one Dear ImGui frame that the screen UI and the debug pass draw into,
// rendered over the scene in one go. It owns the interface context, its fonts (loaded on a worker
// while the content loads), the GL backend and the text painter both draw their texts with.
#include "engine/math/vec.hpp"
#include "text_painter.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>

struct ImGuiContext;
struct ImDrawList;

namespace vt::app {

// A colour as the overlay writes it: already a display colour.
inline ImU32 ToImColor(Color c) {
    return IM_COL32(
        int(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f), int(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f),
        int(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f), int(std::clamp(c.a, 0.0f, 1.0f) * 255 + 0.5f));
}

// The backing of a text over a busy picture: dark under light text, light under dark text.
inline ImU32 ScrimFor(Color text) {
    float luma = 0.2126f * text.r + 0.7152f * text.g + 0.0722f * text.b;
    return luma > 0.5f ? IM_COL32(12, 14, 18, 150) : IM_COL32(245, 245, 245, 170);
}

// Where the overlay's pointer is (pixels, top-left origin) and which buttons are down.
struct OverlayPointer {
    Vec2 position;
    bool down[3] = {false, false, false}; // left, right, middle
};

class Overlay {
  public:
    // Creates the context and its fonts and installs the text metrics; needs no GL.
    Overlay();
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    // Starts drawing; needs the current GL context.
    bool Init(std::string& error);
    // The context was lost: forgets the backend's GL objects and the atlas texture (Init starts
    // again).
    void ContextLost();
    bool ready() const { return glReady_; }

    // Starts a frame of `width` x `height` pixels; the painters draw between Begin and Finish.
    void Begin(float width, float height, const OverlayPointer& pointer);
    // Behind everything else the overlay draws.
    ImDrawList* Background();
    TextPainter& text() { return text_; }
    // Over a picture of its own (an environment shown as the background), texts that lie on no
    // panel get a backing, so they stay readable on bright and dark parts alike.
    void SetBusyBackground(bool busy) { busyBackground_ = busy; }
    bool busyBackground() const { return busyBackground_; }
    // Renders the frame into `framebuffer` (the scene's target, or the shown frame where that
    // cannot skip sRGB encoding).
    void Finish(unsigned framebuffer, int width, int height);
    // Identifies what the last Finish drew: equal keys, equal pictures.
    uint64_t DrawnKey() const { return drawnKey_; }

  private:
    void JoinFonts();
    ImGuiContext* context_ = nullptr;
    bool glReady_ = false;
    bool busyBackground_ = false;
    TextPainter text_;
    std::thread fonts_;
    uint64_t drawnKey_ = 0;
};

} // namespace vt::app

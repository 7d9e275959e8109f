#pragma once
// Draws the engine's immediate-mode debug pass (windows, boxes, labels, buttons, toggles, sliders
// and textures) into the overlay, and reports debug clicks, toggle flips and slider moves back to
// the engine. The pointer comes from the engine's input layer (not from SDL), so windows,
// headless runs and input scripts behave the same.
#include "engine/debug/debug_draw.hpp"
#include "engine/debug/debug_pointer.hpp"
#include "overlay.hpp"

#include <string>
#include <string_view>
#include <vector>

struct ImDrawList;

namespace vt {
class World;
} // namespace vt
namespace vt::render {
class Renderer;
}

namespace vt::app {

class DebugUi : public DebugBackend {
  public:
    DebugUi() { actions_.reserve(16); }

    // Follows the engine's pointer; the overlay's frame starts with what this returns.
    OverlayPointer TrackPointer(const World& world, float height);
    // Draws the last debug pass into the overlay's frame.
    void Paint(Overlay& overlay, render::Renderer& renderer, const World& world);

    bool ConsumeClick(const DebugCall& button) override;
    bool ConsumeFlip(const DebugCall& toggle) override;
    bool ConsumeSlider(const DebugCall& slider, float& value) override;

  private:
    struct Action {
        DebugCallKind kind;
        std::string text;
        int occurrence;
        float value;
    };
    void DebugText(TextPainter& text, ImDrawList* dl, const Rect& r, std::string_view label,
                   const DebugStyle& s, float inset = 4, bool backed = false);
    bool Take(DebugCallKind kind, const DebugCall& call, float* value);
    std::vector<Action> actions_;
    DebugPointer pointer_;
};

} // namespace vt::app

#pragma once
// Draws texts with the engine's UI font and layout, so that what the screen shows takes the room
// the UI toolkit measured: glyphs come from one atlas texture, rasterised as they are first drawn.
#include <imgui.h>

#include <string_view>
#include <vector>

#include "engine/math/vec.hpp"
#include "engine/text/text.hpp"
#include "engine/ui/text_anchor.hpp"

namespace vt::app {

class TextPainter {
  public:
    TextPainter() = default;
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // `box` is in the pass's pixels (top-left origin, y down); the text is laid out in its own
    // units at `fontSize`, wrapped at the box's width over `scale` when `wrap` is set, and drawn
    // `scale` pixels to the unit. `inset` keeps it off the box's edges, in pixels. A `scrim`
    // colour other than 0 lays a rounded backing under the lines, for text over a busy picture.
    void Draw(ImDrawList* dl, std::string_view text, float fontSize, float scale, Rect box,
              TextAnchor alignment, ImU32 colour, const ImVec4& clip, bool wrap = true, float inset = 0,
              ImU32 scrim = 0);
    // Uploads the atlas when glyphs were added; needs the GL context, before the draw data renders.
    void Upload();
    // The context was lost: the atlas uploads again, whole, into a new texture.
    void ContextLost();

  private:
    void Create();
    const text::Layout& LayOut(const text::Font& font, std::string_view text, float fontSize, float width);
    text::GlyphAtlas atlas_{1024};
    text::Layout layout_;
    // Long texts are laid out once and kept while they stay the same, a few at a time.
    struct Cached {
        size_t hash = 0, size = 0;
        float fontSize = 0, width = 0;
        uint64_t used = 0;
        text::Layout layout;
    };
    std::vector<Cached> cache_;
    uint64_t clock_ = 0;
    std::vector<uint8_t> rgba_;
    unsigned texture_ = 0;
    uint64_t uploaded_ = 0;
};

} // namespace vt::app

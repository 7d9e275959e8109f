#pragma once
// Paints the product's screen UI (the UI toolkit's draw list: rectangles, sprites and texts) into
// the overlay, with texts measured for layout by the font they are drawn with.
#include "engine/ui/draw_list.hpp"

#include <memory>
#include <string>
#include <vector>

namespace vt {
class World;
struct Texture;
} // namespace vt
namespace vt::render {
class Renderer;
}

namespace vt::app {

class Overlay;

class ScreenUiPainter {
  public:
    // Sprites are image files looked up in `spriteDirs`, in order.
    void Paint(Overlay& overlay, render::Renderer& renderer, const World& world,
               const std::vector<std::string>& spriteDirs);
    // The context was lost: sprites are read again from their files.
    void ContextLost();

  private:
    bool OnAPanel(const UiDrawItem& text) const;
    const std::shared_ptr<const vt::Texture>* SpriteTexture(const std::string& name,
                                                            const std::vector<std::string>& dirs);
    UiDrawList ui_;
    struct SpriteEntry {
        std::string name;
        std::shared_ptr<const vt::Texture> texture; // null: not found (warned once)
    };
    std::vector<SpriteEntry> sprites_;
};

} // namespace vt::app

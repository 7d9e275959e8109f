#pragma once
// Draws the screen UI (the UI toolkit's draw list) and the engine's immediate-mode debug pass
// with Dear ImGui, and reports debug clicks, toggle flips and slider moves back to the engine.
// The mouse comes from the engine's input layer (not from SDL), so windows, headless runs and
// input scripts behave the same. Text is measured for layout with the font it is drawn with.
#include "engine/debug/debug_draw.hpp"
#include "engine/debug/debug_pointer.hpp"
#include "engine/ui/draw_list.hpp"
#include "text_painter.hpp"

#include <memory>

#include <string>
#include <thread>
#include <vector>

struct ImGuiContext;
struct ImDrawList;

namespace vt {
class World;
struct Texture;
} // namespace vt
namespace vt::render {
class Renderer;
}

namespace vt::app {

class DebugUi : public DebugBackend {
  public:
    // Creates the interface context and its fonts and installs the text metrics; needs no GL.
    DebugUi();
    ~DebugUi() override;
    DebugUi(const DebugUi&) = delete;
    DebugUi& operator=(const DebugUi&) = delete;

    // Starts drawing; needs the current GL context.
    bool Init(std::string& error);
    // The context was lost: forgets the backend's GL objects and the atlas texture (Init starts
    // again); sprites are read again from their files.
    void ContextLost();
    // Draws the screen UI and the last debug pass into `framebuffer` (the scene's target, or the
    // shown frame where that cannot skip sRGB encoding). Sprites are image files looked up in
    // `spriteDirs`, in order.
    void Render(render::Renderer& renderer, const World& world, const std::vector<std::string>& spriteDirs,
                unsigned framebuffer);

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
    void DebugText(ImDrawList* dl, const Rect& r, std::string_view text, const DebugStyle& s,
                   float inset = 4);
    bool Take(DebugCallKind kind, const DebugCall& call, float* value);
    void DrawScreenUi(render::Renderer& renderer, const World& world,
                      const std::vector<std::string>& spriteDirs);
    const std::shared_ptr<const vt::Texture>* SpriteTexture(const std::string& name,
                                                            const std::vector<std::string>& dirs);
    ImGuiContext* context_ = nullptr;
    UiDrawList ui_;
    struct SpriteEntry {
        std::string name;
        std::shared_ptr<const vt::Texture> texture; // null: not found (warned once)
    };
    std::vector<SpriteEntry> sprites_;
    bool glReady_ = false;
    std::vector<Action> actions_;
    DebugPointer pointer_;
    TextPainter text_;
    // The fonts load and rasterise here while the content loads; Init waits for them.
    std::thread fonts_;
    void JoinFonts();
};

} // namespace vt::app

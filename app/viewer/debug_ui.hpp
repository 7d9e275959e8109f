#pragma once
// Draws the engine's immediate-mode debug pass with Dear ImGui and reports clicks, toggle flips
// and slider moves back to it. The mouse comes from the engine's input layer (not from SDL), so
// windows, headless runs and input scripts behave the same.
#include "engine/debug/debug_draw.hpp"

#include <string>
#include <vector>

struct ImGuiContext;

namespace vt {
class World;
}
namespace vt::render {
class Renderer;
}

namespace vt::app {

class DebugUi : public DebugBackend {
  public:
    DebugUi() = default;
    ~DebugUi() override;
    DebugUi(const DebugUi&) = delete;
    DebugUi& operator=(const DebugUi&) = delete;

    bool Init(render::Renderer& renderer, std::string& error);
    // Draws the last debug pass over the rendered scene.
    void Render(render::Renderer& renderer, const World& world);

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
    bool Take(DebugCallKind kind, const DebugCall& call, float* value);
    ImGuiContext* context_ = nullptr;
    bool glReady_ = false;
    std::vector<Action> actions_;
};

} // namespace vt::app

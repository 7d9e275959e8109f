#pragma once
#include "engine/ui/text_anchor.hpp"
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vec.hpp"

namespace vt {

class World;
struct Texture;

// Immediate-mode debug drawing. Components call the static DebugDraw functions inside
// OnDebugDraw; each call is recorded into the frame's list and interactive calls ask the backend
// whether the user clicked, flipped or dragged them since the last frame.
//
// Coordinates: debug rectangles are screen pixels with the origin at the top-left corner and y
// growing downward (the usual layout direction for panels). Rectangles registered with the
// world's event system are converted to its y-up pixels.
//
// Recording format (read by GUI backends, see DebugCall): one entry per call, in call order;
// WindowBegin/WindowEnd bracket the calls made inside a window; rects are already resolved from
// the automatic layout, so a backend only draws what it is given. The list is rebuilt every
// debug pass and stays valid until the next one starts.

using DebugAlign = TextAnchor;

struct DebugStyle {
    int fontSize = 14;
    Color textColor = Color::White();
    DebugAlign alignment = DebugAlign::MiddleLeft;
    Color background{0.1f, 0.1f, 0.1f, 0.8f};
};

// The style set that controls are drawn with unless a call passes its own; copy a member and
// change it to make a variant.
struct DebugSkin {
    DebugStyle button{14, Color::White(), DebugAlign::MiddleCenter, {0.25f, 0.25f, 0.25f, 0.9f}};
    DebugStyle toggle{14, Color::White(), DebugAlign::MiddleLeft, {0, 0, 0, 0}};
    DebugStyle label{14, Color::White(), DebugAlign::UpperLeft, {0, 0, 0, 0}};
    DebugStyle box{14, Color::White(), DebugAlign::UpperCenter, {0.1f, 0.1f, 0.1f, 0.8f}};
    DebugStyle slider{14, Color::White(), DebugAlign::MiddleLeft, {0.2f, 0.2f, 0.2f, 0.9f}};
    DebugStyle window{14, Color::White(), DebugAlign::UpperCenter, {0.05f, 0.05f, 0.05f, 0.85f}};
};

// Texture handle for textured rectangles; null draws the tint as a flat colour.
using DebugTexture = std::shared_ptr<const Texture>;

enum class DebugCallKind { Button, Toggle, Label, Box, Slider, Texture, WindowBegin, WindowEnd };

struct DebugCall {
    DebugCallKind kind = DebugCallKind::Label;
    Rect rect;        // top-left origin, y down, pixels
    std::string text; // label, button text, toggle text, slider name, window title
    DebugStyle style;
    bool on = false; // Toggle: value after this frame's flip, as it should be drawn
    float value = 0; // Slider: value after this frame's change
    float minValue = 0, maxValue = 1;
    DebugTexture texture;        // Texture
    Color tint = Color::White(); // Texture
    int occurrence = 0;          // earlier calls this pass with the same kind and text
};

// Draws the recorded calls and reports the user's actions. The answer methods are asked while a
// call is recorded, so they report what happened since the previous pass (a click on last
// frame's drawing acts in this frame's call).
class DebugBackend {
  public:
    virtual ~DebugBackend() = default;
    virtual bool ConsumeClick(const DebugCall& button) = 0;
    virtual bool ConsumeFlip(const DebugCall& toggle) = 0;
    // True with a new value when the user moved the slider.
    virtual bool ConsumeSlider(const DebugCall& slider, float& value) = 0;
    virtual void BeginPass() {}
    // After the debug pass: the whole frame's calls.
    virtual void EndPass(std::span<const DebugCall> calls) { (void)calls; }
};

// Test backend: queue actions by label; each acts on the first matching call of the next debug
// pass. Actions that matched nothing in that pass are dropped with a warning.
class ScriptedDebugBackend : public DebugBackend {
  public:
    void ClickButton(std::string_view label, int occurrence = 0);
    void FlipToggle(std::string_view label, int occurrence = 0);
    void SetSlider(std::string_view label, float value, int occurrence = 0);

    bool ConsumeClick(const DebugCall& button) override;
    bool ConsumeFlip(const DebugCall& toggle) override;
    bool ConsumeSlider(const DebugCall& slider, float& value) override;
    void EndPass(std::span<const DebugCall> calls) override;

    // Copy of the last pass, for assertions.
    const std::vector<DebugCall>& lastCalls() const { return last_; }
    const DebugCall* FindLast(DebugCallKind kind, std::string_view text, int occurrence = 0) const;
    int pendingActions() const { return static_cast<int>(actions_.size()); }

  private:
    struct Action {
        DebugCallKind kind;
        std::string label;
        int occurrence;
        float value;
    };
    bool Take(DebugCallKind kind, const DebugCall& call, float* value);
    std::vector<Action> actions_;
    std::vector<DebugCall> last_;
};

class DebugDrawContext;

class DebugDraw {
  public:
    // Hooks the debug drawing into `world`'s debug pass (chaining hooks already set) and returns
    // its context; a second call returns the same context. The context lives as long as the
    // world's hooks.
    static DebugDrawContext& Install(World& world);
    // The context of `world`, or null when none is installed.
    static DebugDrawContext* Of(const World& world);
    // True inside a debug pass of a world with debug drawing installed; outside it every call
    // below records nothing and returns its input unchanged.
    static bool active();

    static DebugSkin& skin();

    // Fixed rectangles.
    static bool Button(Rect r, std::string_view text);
    static bool Button(Rect r, std::string_view text, const DebugStyle& style);
    static bool Toggle(Rect r, bool value, std::string_view text);
    static bool Toggle(Rect r, bool value, std::string_view text, const DebugStyle& style);
    static void Label(Rect r, std::string_view text);
    static void Label(Rect r, std::string_view text, const DebugStyle& style);
    static void Box(Rect r, std::string_view text);
    static void Box(Rect r, std::string_view text, const DebugStyle& style);
    static float Slider(Rect r, std::string_view name, float value, float minValue, float maxValue);
    static void DrawTexture(Rect r, const DebugTexture& texture, Color tint = Color::White());

    // Automatic vertical layout from the top-left corner (or the open window's content area);
    // each call takes the next slot of the given size.
    static bool LayoutButton(std::string_view text, const DebugStyle& style, float width, float height);
    static bool LayoutToggle(bool value, std::string_view text, const DebugStyle& style, float width,
                             float height);
    static void LayoutLabel(std::string_view text, const DebugStyle& style, float width, float height);
    static void LayoutBox(std::string_view text, const DebugStyle& style, float width, float height);
    static float LayoutSlider(std::string_view name, float value, float minValue, float maxValue, float width,
                              float height);
    static void LayoutSpace(float pixels);

    // A window: its rectangle blocks the pointer for the UI event system; layout calls until
    // EndWindow are placed inside it, below the title.
    static void BeginWindow(Rect r, std::string_view title);
    static void EndWindow();

    // The whole screen, for full-screen overlays.
    static Rect ScreenRect();

    // Tint multiplied into textured rectangles; white at the start of each pass. A caller that changes
    // it puts the previous tint back when done.
    static Color tint();
    static void SetTint(Color c);
    // A 1x1 texture of one colour, for flat overlays.
    static DebugTexture CreateSolidTexture(Color c = Color::White());
};

class DebugDrawContext {
  public:
    explicit DebugDrawContext(World& world) : world_(&world) {}
    void SetBackend(DebugBackend* backend) { backend_ = backend; }
    DebugBackend* backend() const { return backend_; }
    DebugSkin skin;
    Color tint = Color::White();
    // Gap between automatically laid-out controls, pixels.
    float layoutSpacing = 2;
    // Interactive controls also block the pointer, so a tap on a debug button does not drag the
    // camera underneath.
    bool controlsBlockPointer = true;

    // The last finished pass (or the one in progress).
    std::span<const DebugCall> calls() const { return {calls_.data(), count_}; }

    // Used by DebugDraw.
    void BeginPass();
    void EndPass();
    DebugCall& Record(DebugCallKind kind, Rect r, std::string_view text, const DebugStyle& style);
    Rect NextLayoutRect(float width, float height);
    void Space(float pixels);
    void OpenWindow(Rect r);
    void CloseWindow();
    void Block(Rect r);
    bool inPass() const { return inPass_; }
    World& world() const { return *world_; }

  private:
    World* world_;
    DebugBackend* backend_ = nullptr;
    std::vector<DebugCall> calls_; // slots reused across passes: strings keep their capacity
    size_t count_ = 0;
    bool inPass_ = false;
    struct LayoutArea {
        float x, y, width;
    };
    LayoutArea area_{0, 0, 0};
    std::vector<LayoutArea> stack_;
};

} // namespace vt

#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"
#include "engine/ui/text_anchor.hpp"

namespace vt {

class SceneObject;
class RectTransform;

// Measures laid-out text: the size of `text` at `fontSize`, wrapped at `wrapWidth` (no wrapping
// when it is 0 or less).
using TextMeasureFn = std::function<Vec2(std::string_view text, int fontSize, float wrapWidth)>;

// A UI text: a string drawn in a colour, wrapped inside its rect transform when it has one and
// placed in it by `alignment`, each line on its own (centred lines centre one by one).
class Text : public Component {
  public:
    std::string text;
    Color color = Color::White();
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Whether the text catches the pointer.
    bool raycastTarget = false;

    // The first text on `object` or its active descendants (depth first, in child order), or null.
    static Text* FindFirstIn(const SceneObject& object);

    void SetText(const std::string& value) { text = value; }
    // Lays the text out again now; later size queries describe this layout.
    void ForceMeshUpdate();
    // Height of the whole text wrapped at the element's width.
    float preferredHeight() const;
    // Width of the widest line without wrapping.
    float preferredWidth() const;
    // Whether the wrapped text is taller than the element.
    bool isTextOverflowing() const;
    // The size of the last layout.
    Vec2 generatedSize() const { return generated_; }

    // Marks the layout changed when any enabled text's string or size changed since the last
    // poll; canvases poll before they decide whether to lay out again.
    static void PollChanges();

    void OnEnable() override;
    void OnDisable() override;

    // The metrics every text uses; null restores the default, the UI font's (the stand-in
    // metrics below when no font could be read).
    static void SetMeasureHook(TextMeasureFn measure);
    static Vec2 Measure(std::string_view text, int fontSize, float wrapWidth);
    // Deterministic stand-in metrics: every character advances 0.5 x font size, lines are 1.2 x
    // font size apart, and lines break at spaces (or inside a word longer than the line).
    static Vec2 DefaultMeasure(std::string_view text, int fontSize, float wrapWidth);

  private:
    // The last measurement for one wrap width, kept until the text, size, width or metrics change.
    struct Measured {
        std::string text;
        int fontSize = -1;
        float wrapWidth = -1;
        uint64_t metrics = 0;
        Vec2 size;
    };
    Vec2 MeasureCached(Measured& m, float wrapWidth) const;
    float WrapWidth() const;
    Vec2 generated_{};
    mutable Measured wrapped_, unwrapped_;
    std::string polledText_;
    int polledFontSize_ = -1;
};

} // namespace vt

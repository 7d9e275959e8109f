#include "engine/ui/text.hpp"

#include <algorithm>
#include <vector>

#include "engine/scene/scene_object.hpp"
#include "engine/text/text.hpp"
#include "engine/ui/rect_transform.hpp"

namespace vt {
namespace {
TextMeasureFn& Hook() {
    static TextMeasureFn hook;
    return hook;
}
uint64_t& MetricsVersion() { // changes with the hook: cached sizes are stale then
    static uint64_t version = 1;
    return version;
}
std::vector<Text*>& LiveTexts() {
    static std::vector<Text*> texts;
    return texts;
}
} // namespace

void Text::OnEnable() {
    LiveTexts().push_back(this);
    polledFontSize_ = -1; // counts as a change at the next poll
}

void Text::OnDisable() {
    std::erase(LiveTexts(), this);
}

void Text::PollChanges() {
    bool changed = false;
    for (Text* t : LiveTexts())
        if (t->fontSize != t->polledFontSize_ || t->text != t->polledText_) {
            t->polledFontSize_ = t->fontSize;
            t->polledText_ = t->text;
            changed = true;
        }
    if (changed) RectTransform::LayoutChanged();
}

Vec2 Text::MeasureCached(Measured& m, float wrapWidth) const {
    if (m.fontSize != fontSize || m.wrapWidth != wrapWidth || m.metrics != MetricsVersion() ||
        m.text != text) {
        m.size = Measure(text, fontSize, wrapWidth);
        m.text = text;
        m.fontSize = fontSize;
        m.wrapWidth = wrapWidth;
        m.metrics = MetricsVersion();
    }
    return m.size;
}

Text* Text::FindFirstIn(const SceneObject& object) {
    return object.FindComponentInChildren<Text>();
}

void Text::SetMeasureHook(TextMeasureFn measure) {
    Hook() = std::move(measure);
    ++MetricsVersion();
    RectTransform::LayoutChanged();
}

Vec2 Text::Measure(std::string_view text, int fontSize, float wrapWidth) {
    if (Hook()) return Hook()(text, fontSize, wrapWidth);
    // The font the viewer draws with, so logic-only runs lay out as the screen shows.
    const text::Font& font = text::UiFont();
    if (font.loaded()) return text::Measure(font, text, static_cast<float>(std::max(fontSize, 0)), wrapWidth);
    return DefaultMeasure(text, fontSize, wrapWidth);
}

Vec2 Text::DefaultMeasure(std::string_view text, int fontSize, float wrapWidth) {
    float advance = 0.5f * static_cast<float>(std::max(fontSize, 0));
    float lineHeight = 1.2f * static_cast<float>(std::max(fontSize, 0));
    // Empty text has no height, while a single space still takes one line.
    if (text.empty()) return {0, 0};
    // 0 stands for no wrapping, so a very narrow element is raised to one character per line. At
    // font size 20 the advance is 10, and a width of 55 fits 5.
    int perLine = wrapWidth > 0 && advance > 0 ? std::max(1, static_cast<int>(wrapWidth / advance)) : 0;
    // `inked` is the line's width without its trailing spaces.
    int lines = 1, widest = 0, column = 0, inked = 0;
    size_t i = 0;
    // Lets a multi-byte character count as one column.
    auto codePoint = [&](size_t at) { // bytes of the UTF-8 sequence starting at `at`
        unsigned char c = static_cast<unsigned char>(text[at]);
        return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    };
    auto newLine = [&] {
        widest = std::max(widest, inked);
        column = inked = 0;
        ++lines;
    };
    while (i < text.size()) {
        if (text[i] == '\n') {
            newLine();
            ++i;
            continue;
        }
        if (text[i] == ' ') {
            // A space at the end of a line is dropped.
            if (perLine == 0 || column + 1 <= perLine) ++column;
            ++i;
            continue;
        }
        size_t end = i;
        int chars = 0;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') {
            end += static_cast<size_t>(codePoint(end));
            ++chars;
        }
        // The word does not fit on the rest of the line. With 5 per line, "ab cdefghijk" puts "ab"
        // on the first line, "cdefg" on the second and "hijk" on the third; at font size 20 that
        // measures 50 x 72.
        if (perLine > 0 && column + chars > perLine) {
            if (column > 0) newLine();
            while (chars > perLine) { // a word longer than a line breaks inside
                chars -= perLine;
                inked = perLine;
                newLine();
            }
        }
        column += chars;
        inked = column;
        i = end;
    }
    widest = std::max(widest, inked);
    return {static_cast<float>(widest) * advance, static_cast<float>(lines) * lineHeight};
}

float Text::WrapWidth() const {
    const RectTransform* rt = GetComponent<RectTransform>();
    return rt ? rt->size().x : 0;
}

void Text::ForceMeshUpdate() {
    generated_ = MeasureCached(wrapped_, WrapWidth());
}

float Text::preferredHeight() const {
    return MeasureCached(wrapped_, WrapWidth()).y;
}

float Text::preferredWidth() const {
    return MeasureCached(unwrapped_, 0).x;
}

bool Text::isTextOverflowing() const {
    const RectTransform* rt = GetComponent<RectTransform>();
    // The small margin keeps float rounding from counting as overflow.
    return rt && preferredHeight() > rt->size().y + 0.001f;
}

} // namespace vt

#include <algorithm>

#include "engine/text/line_break.hpp"

namespace vt::text {
namespace {

bool IsNewline(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}
bool IsSpace(char32_t c) {
    return c == ' ' || c == 0x3000 || c == '\t';
}

struct Scratch {
    std::vector<float> advances;
    Layout layout;
};
Scratch& ThreadScratch() {
    thread_local Scratch s;
    return s;
}

} // namespace

void LayOut(const Font& font, std::string_view text, float fontSize, float wrapWidth, Layout& out) {
    Scratch& s = ThreadScratch();
    out.lines.clear();
    float size = std::max(0.0f, fontSize);
    out.lineHeight = font.lineHeight() * size;
    out.width = out.height = 0;
    if (text.empty()) return;
    const Font::Shaped& shaped = font.Shape(text);
    const std::vector<char32_t>& cps = shaped.cps;
    const std::vector<Break>& breaks = shaped.breaks;
    size_t n = cps.size();
    s.advances.resize(n);
    for (size_t i = 0; i < n; ++i)
        s.advances[i] = shaped.advances[i] * size;
    bool wraps = wrapWidth > 0;

    size_t start = 0;
    while (start < n) {
        size_t end = n, lastChance = start;
        float x = 0;
        for (size_t i = start; i < n; ++i) {
            if (i > start && breaks[i] == Break::Mandatory) {
                end = i;
                break;
            }
            if (i > start && breaks[i] == Break::Allowed) lastChance = i;
            x += s.advances[i];
            // Spaces may hang past the edge; anything else that does not fit moves down.
            if (wraps && x > wrapWidth + 1e-3f && !IsSpace(cps[i]) && i > start) {
                end = lastChance > start ? lastChance : i;
                // Between characters, a closing mark stays on the line it closes, even past the edge.
                while (end < n && end == i && !MayStartLine(cps[end]) && breaks[end] != Break::Mandatory)
                    end = ++i;
                break;
            }
        }
        size_t inkEnd = end;
        while (inkEnd > start && (IsSpace(cps[inkEnd - 1]) || IsNewline(cps[inkEnd - 1])))
            --inkEnd;
        float width = 0;
        for (size_t i = start; i < inkEnd; ++i)
            width += s.advances[i];
        size_t byteEnd = end;
        while (byteEnd > start && IsNewline(cps[byteEnd - 1]))
            --byteEnd;
        out.lines.push_back({shaped.offsets[start], shaped.offsets[byteEnd], width});
        out.width = std::max(out.width, width);
        start = end;
    }
    // A text ending in a line break has an empty last line.
    if (IsNewline(cps[n - 1]))
        out.lines.push_back({static_cast<uint32_t>(text.size()), static_cast<uint32_t>(text.size()), 0});
    out.height = out.lineHeight * static_cast<float>(out.lines.size());
}

Vec2 LineOrigin(const Layout& layout, size_t i, Vec2 box, float ax, float ay) {
    float width = i < layout.lines.size() ? layout.lines[i].width : 0;
    return {(box.x - width) * ax, (box.y - layout.height) * ay + static_cast<float>(i) * layout.lineHeight};
}

Vec2 Measure(const Font& font, std::string_view text, float fontSize, float wrapWidth) {
    Layout& l = ThreadScratch().layout;
    LayOut(font, text, fontSize, wrapWidth, l);
    return {l.width, l.height};
}

} // namespace vt::text

#include "text_painter.hpp"

#include "app/platform/gl.hpp"

#include <algorithm>
#include <cmath>

namespace vt::app {

namespace {
// Texts from this length on keep their layout: a text longer than a screen then costs a frame
// its visible lines, not its length.
constexpr size_t kCachedTextBytes = 4096;
constexpr size_t kCachedTexts = 8;
// However small the font, one text draws at most so many glyphs a frame.
constexpr size_t kMaxGlyphsPerText = 50000;
} // namespace

const text::Layout& TextPainter::LayOut(const text::Font& font, std::string_view text, float fontSize,
                                        float width) {
    if (text.size() < kCachedTextBytes) {
        text::LayOut(font, text, fontSize, width, layout_);
        return layout_;
    }
    size_t hash = std::hash<std::string_view>{}(text);
    ++clock_;
    for (auto& c : cache_)
        if (c.hash == hash && c.size == text.size() && c.fontSize == fontSize && c.width == width) {
            c.used = clock_;
            return c.layout;
        }
    if (cache_.size() < kCachedTexts) cache_.emplace_back();
    Cached& slot = *std::min_element(cache_.begin(), cache_.end(),
                                     [](const Cached& a, const Cached& b) { return a.used < b.used; });
    slot.hash = hash;
    slot.size = text.size();
    slot.fontSize = fontSize;
    slot.width = width;
    slot.used = clock_;
    text::LayOut(font, text, fontSize, width, slot.layout);
    return slot.layout;
}

TextPainter::~TextPainter() {
    if (texture_) glDeleteTextures(1, &texture_);
}

void TextPainter::Draw(ImDrawList* dl, std::string_view text, float fontSize, float scale, Rect box,
                       TextAnchor alignment, ImU32 colour, const ImVec4& clip, bool wrap, float inset,
                       ImU32 scrim) {
    const text::Font& font = text::UiFont();
    if (text.empty() || !font.loaded() || !(scale > 0) || !(fontSize > 0)) return;
    float innerW = std::max(0.0f, box.width - 2 * inset);
    const text::Layout& layout = LayOut(font, text, fontSize, wrap ? innerW / scale : 0);
    // Shaped when laid out: this is the cache's copy.
    const text::Font::Shaped& shaped = font.Shape(text);
    int a = static_cast<int>(alignment);
    float ax = static_cast<float>(a % 3) * 0.5f, ay = static_cast<float>(a / 3) * 0.5f;
    Vec2 inner{innerW / scale, std::max(0.0f, box.height - 2 * inset) / scale};
    float pixels = fontSize * scale;
    if (!texture_) Create();
    ImTextureID id = reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(texture_));
    if (scrim && !layout.lines.empty()) {
        // Around the lines' ink, a third of the size out: drawn before the glyphs' texture is
        // bound, with the draw list's own white.
        float x0 = 1e30f, x1 = -1e30f;
        for (size_t l = 0; l < layout.lines.size(); ++l) {
            Vec2 o = text::LineOrigin(layout, l, inner, ax, ay);
            x0 = std::min(x0, o.x), x1 = std::max(x1, o.x + layout.lines[l].width);
        }
        Vec2 top = text::LineOrigin(layout, 0, inner, ax, ay);
        float pad = pixels / 3, y0 = box.y + inset + top.y * scale;
        float y1 = y0 + float(layout.lines.size()) * layout.lineHeight * scale;
        if (x1 > x0)
            dl->AddRectFilled(ImVec2(box.x + inset + x0 * scale - pad, y0 - pad * 0.5f),
                              ImVec2(box.x + inset + x1 * scale + pad, y1 + pad * 0.5f), scrim, pad);
    }
    dl->PushClipRect(ImVec2(clip.x, clip.y), ImVec2(clip.z, clip.w), true);
    dl->PushTextureID(id);
    size_t glyphs = 0;
    // Lines run down the box: only those inside the clip rectangle are drawn.
    for (size_t l = 0; l < layout.lines.size() && glyphs < kMaxGlyphsPerText; ++l) {
        const text::Line& line = layout.lines[l];
        Vec2 o = text::LineOrigin(layout, l, inner, ax, ay);
        float top = box.y + inset + o.y * scale;
        if (top > clip.w) break;
        if (top + layout.lineHeight * scale < clip.y) continue;
        float x = box.x + inset + o.x * scale;
        float baseline = std::round(top + font.ascent() * fontSize * scale);
        auto cpAt = [&](uint32_t byte) {
            return static_cast<uint32_t>(
                std::lower_bound(shaped.offsets.begin(), shaped.offsets.end(), byte) -
                shaped.offsets.begin());
        };
        text::PlaceGlyphs(shaped, cpAt(line.begin), cpAt(line.end), x, pixels,
                          [&](text::Font::GlyphId id, float px, float dy) {
                              if (glyphs++ >= kMaxGlyphsPerText) return false;
                              text::GlyphAtlas::Glyph q = atlas_.Get(font, id, pixels);
                              if (q.x1 > q.x0) {
                                  float py = baseline + dy;
                                  dl->PrimReserve(6, 4);
                                  dl->PrimRectUV(ImVec2(px + q.x0, py + q.y0), ImVec2(px + q.x1, py + q.y1),
                                                 ImVec2(q.u0, q.v0), ImVec2(q.u1, q.v1), colour);
                              }
                              return true;
                          });
    }
    dl->PopTextureID();
    dl->PopClipRect();
}

void TextPainter::ContextLost() {
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    uploaded_ = 0;
}

void TextPainter::Create() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    platform::LinearClampFilter();
    glBindTexture(GL_TEXTURE_2D, 0);
    uploaded_ = 0;
}

void TextPainter::Upload() {
    if (!texture_) Create();
    if (uploaded_ == atlas_.version()) return;
    // A new texture takes the whole atlas; after that only the rows new glyphs went into.
    bool whole = uploaded_ == 0;
    int size = atlas_.size();
    int top = whole ? 0 : std::max(0, atlas_.dirtyTop()),
        bottom = whole ? size : std::min(size, atlas_.dirtyBottom());
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (bottom > top) {
        // White glyphs whose alpha is the coverage: the vertex colour tints them.
        const uint8_t* px = atlas_.pixels().data() + static_cast<size_t>(top) * static_cast<size_t>(size);
        size_t n = static_cast<size_t>(bottom - top) * static_cast<size_t>(size);
        rgba_.resize(n * 4);
        for (size_t i = 0; i < n; ++i) {
            rgba_[i * 4] = rgba_[i * 4 + 1] = rgba_[i * 4 + 2] = 255;
            rgba_[i * 4 + 3] = px[i];
        }
        if (whole)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, size, bottom - top, GL_RGBA, GL_UNSIGNED_BYTE,
                            rgba_.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    atlas_.MarkUploaded();
    uploaded_ = atlas_.version();
}

} // namespace vt::app

#pragma once
// Text for the screen UI: fonts, line breaking, layout and a glyph atlas, shared by measuring and
// drawing so that a text takes the same room in logic-only runs, in the window and on the web.
// Glyphs through FreeType, shaping through HarfBuzz; both hidden behind this header.
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vec.hpp"

namespace vt::text {

// UTF-8 to code points; a malformed sequence becomes U+FFFD. `offsets`, when given, receives the
// byte offset of each code point and, last, the text's length.
void DecodeUtf8(std::string_view s, std::vector<char32_t>& out, std::vector<uint32_t>* offsets = nullptr);

// Whether a line may break before a character, by the Unicode line-breaking rules (UAX #14).
enum class Break : uint8_t { Prohibited, Allowed, Mandatory };
// out[i] is the break before text[i]; out[0] is Prohibited.
void LineBreaks(std::span<const char32_t> text, std::vector<Break>& out);

// A chain of font files: each character is drawn by the first font that has it.
class Font {
  public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads the files in order, skipping (with a warning) those that cannot be read; false when
    // none could.
    bool Load(const std::vector<std::string>& paths);
    bool loaded() const;
    bool HasGlyph(char32_t c) const;
    // Advance of a character at font size 1; a character no font has advances as the first font's
    // missing-glyph box.
    float Advance(char32_t c) const;
    // What shaping the two characters together takes off (negative: closer) or adds to the sum of
    // their own advances, at font size 1; 0 unless one font draws both.
    float Kern(char32_t a, char32_t b) const;
    // Line height and the baseline's depth below the line's top, at font size 1.
    float lineHeight() const { return 1.0f; }
    float ascent() const;
    // The characters of `text` no font has, each once, in order of appearance; line breaks and
    // other controls are not asked for.
    void Missing(std::string_view text, std::u32string& out) const;

    // A glyph of one of the chain's fonts; index 0 is the missing-glyph box.
    struct GlyphId {
        uint32_t face = 0, index = 0;
    };
    GlyphId GlyphFor(char32_t c) const;
    struct ShapedGlyph {
        uint32_t cluster = 0; // the first character it draws
        GlyphId id;
        float advance = 0, dx = 0, dy = 0; // at font size 1, y down
    };
    // A text shaped once: its characters (with their byte offsets, the text's length last), the
    // line breaks before them, each character's advance (a ligature's first character takes the
    // whole glyph's; line breaks take none) and the glyphs in order, all at font size 1.
    struct Shaped {
        std::string text;
        std::vector<char32_t> cps;
        std::vector<uint32_t> offsets;
        std::vector<Break> breaks;
        std::vector<float> advances;
        std::vector<ShapedGlyph> glyphs;
    };
    // Shapes `text` with the fonts' kerning and ligatures, runs of one font at a time; kept per
    // text (advances scale with the size) so that a frame's texts cost a look-up. The reference
    // holds until the next call for another text.
    const Shaped& Shape(std::string_view text) const;

    struct Bitmap {
        int width = 0, height = 0;
        int left = 0, top = 0; // offset of the bitmap's top-left from the pen on the baseline, y down
    };
    // Rasterises a glyph at `pixelSize` (the line height in pixels, to a 64th) with light hinting
    // into `pixels`, one byte of coverage per pixel, `bitmap.width` bytes a row.
    void Rasterise(GlyphId glyph, float pixelSize, Bitmap& bitmap, std::vector<uint8_t>& pixels) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Places the glyphs of characters [begin, end) of a shaped text, `pixels` to the unit, from a pen
// at `x` on a baseline on a whole pixel: each glyph on whole pixels, one texel to a pixel (between
// pixels a bitmap blurs, and a full stop could cover no pixel centre and vanish), the pen kept at
// the shaper's exact advances so a line takes the room the layout measured. Spaces draw nothing.
// Calls `draw(GlyphId, float x, float dy)`, which returns false to stop, and returns the pen's end.
template <class Draw>
float PlaceGlyphs(const Font::Shaped& s, uint32_t begin, uint32_t end, float x, float pixels, Draw&& draw) {
    auto g = s.glyphs.begin();
    // Glyphs run in the order of their characters (left to right).
    size_t lo = 0, hi = s.glyphs.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        (s.glyphs[mid].cluster < begin ? lo = mid + 1 : hi = mid);
    }
    for (g += static_cast<std::ptrdiff_t>(lo); g != s.glyphs.end() && g->cluster < end; ++g) {
        char32_t c = s.cps[g->cluster];
        if (c > ' ' && c != 0x7F && c != 0x3000)
            if (!draw(g->id, std::floor(x + g->dx * pixels + 0.5f), std::floor(g->dy * pixels + 0.5f))) break;
        x += g->advance * pixels;
    }
    return x;
}

// The UI's font: DejaVu Sans, with WenQuanYi Micro Hei for Chinese, loaded on first use from the
// system's font folders or from the files set before.
const Font& UiFont();
void SetUiFontFiles(std::vector<std::string> paths);
std::vector<std::string> DefaultUiFontFiles();

struct Line {
    uint32_t begin = 0, end = 0; // bytes of the line in the text, its line break excluded
    float width = 0;             // without trailing spaces
};
struct Layout {
    std::vector<Line> lines;
    float width = 0, height = 0, lineHeight = 0;
};
// Lays `text` out at `fontSize`, wrapped at `wrapWidth` (not at all when it is 0 or less): lines
// end at mandatory breaks and, when full, at the last break opportunity; a word longer than a
// line breaks between characters. Reuses the memory of `out`.
void LayOut(const Font& font, std::string_view text, float fontSize, float wrapWidth, Layout& out);
// The top-left corner of line `i` inside a `box` (its size, in the layout's units, y down) when
// the lines are aligned by fractions of the free room: `ax` 0 left, 0.5 centred, 1 right; `ay`
// likewise from the top for the block of lines. Each line is aligned on its own.
Vec2 LineOrigin(const Layout& layout, size_t i, Vec2 box, float ax, float ay);
// The size of the layout; uses scratch memory kept by the thread.
Vec2 Measure(const Font& font, std::string_view text, float fontSize, float wrapWidth);

// Glyphs rasterised at pixel sizes to an eighth (the size drawn, so glyphs match the advances
// that place them) into one square coverage bitmap, packed in rows. When it is full it starts again
// empty.
class GlyphAtlas {
  public:
    explicit GlyphAtlas(int size = 1024);
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // in the atlas, v down
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // pixels from the pen on the baseline, y down
    };
    // A glyph at `pixelSize`, rasterised on first use.
    Glyph Get(const Font& font, Font::GlyphId id, float pixelSize);
    Glyph Get(const Font& font, char32_t c, float pixelSize) {
        return Get(font, font.GlyphFor(c), pixelSize);
    }
    int size() const { return size_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Changes whenever pixels change, for backends that upload the atlas.
    uint64_t version() const { return version_; }
    // The rows [top, bottom) whose pixels changed since the last MarkUploaded (none when top is
    // not above bottom): a backend uploads those, not the whole atlas for each new glyph.
    int dirtyTop() const { return dirtyTop_; }
    int dirtyBottom() const { return dirtyBottom_; }
    void MarkUploaded() { dirtyTop_ = size_, dirtyBottom_ = 0; }

  private:
    struct Entry {
        uint64_t key;
        Glyph glyph;
    };
    void Clear();
    int size_;
    std::vector<uint8_t> pixels_;
    std::vector<Entry> entries_; // sorted by key
    std::vector<uint8_t> scratch_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    uint64_t version_ = 1;
    int dirtyTop_ = 0, dirtyBottom_ = 0;
};

} // namespace vt::text

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/text/text.hpp"

namespace vt::text {
namespace {

// A coverage canvas; overlapping glyphs keep the darker pixel.
struct Canvas {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * size_t(h_), 0) {}
    void Blit(const uint8_t* src, int bw, int bh, int pitch, int x, int y) {
        for (int j = 0; j < bh; ++j)
            for (int i = 0; i < bw; ++i)
                if (x + i >= 0 && x + i < w && y + j >= 0 && y + j < h) {
                    uint8_t& d = px[size_t(y + j) * size_t(w) + size_t(x + i)];
                    d = std::max(d, src[j * pitch + i]);
                }
    }
    int At(int x, int y) const {
        return x < 0 || x >= w || y < 0 || y >= h ? 0 : px[size_t(y) * size_t(w) + size_t(x)];
    }
};

// Our text: shaped, placed and rasterised as the painter draws it, from a pen at `x0`.
Canvas Ours(const std::string& s, float size, float x0 = 2) {
    const Font& font = UiFont();
    Canvas c(int(size) * int(s.size()) + 8, int(size) * 2);
    int baseline = int(std::lround(font.ascent() * size));
    const Font::Shaped& shaped = font.Shape(s);
    std::vector<uint8_t> bitmap;
    PlaceGlyphs(shaped, 0, uint32_t(shaped.cps.size()), x0, size, [&](Font::GlyphId id, float x, float dy) {
        Font::Bitmap b;
        font.Rasterise(id, size, b, bitmap);
        c.Blit(bitmap.data(), b.width, b.height, b.width, int(x) + b.left, baseline + int(dy) + b.top);
        return true;
    });
    return c;
}

struct Reference {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    explicit Reference(const std::string& file) {
        FT_Init_FreeType(&lib);
        if (FT_New_Face(lib, file.c_str(), 0, &face)) face = nullptr;
    }
    ~Reference() {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
    // Size 1 is the line from ascender to descender, as the UI measures.
    double Unit() const { return 1.0 / double(face->ascender - face->descender); }
    // FreeType's own rendering: its light-hinted bitmaps, pen at its unhinted advances and
    // kerning table, each glyph on the nearest pixel.
    Canvas Render(const std::u32string& s, double size, int canvasW) const {
        Canvas c(canvasW, int(size) * 2);
        FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(size * face->units_per_EM * Unit() * 64)), 72, 72);
        int baseline = int(std::lround(double(face->ascender) * Unit() * size));
        double pen = 2;
        FT_UInt previous = 0;
        for (char32_t ch : s) {
            FT_UInt g = FT_Get_Char_Index(face, ch);
            FT_Vector k{};
            if (previous && FT_HAS_KERNING(face) &&
                !FT_Get_Kerning(face, previous, g, FT_KERNING_UNFITTED, &k))
                pen += double(k.x) / 64;
            FT_Load_Glyph(face, g, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT);
            const FT_Bitmap& b = face->glyph->bitmap;
            if (ch != ' ')
                c.Blit(b.buffer, int(b.width), int(b.rows), b.pitch,
                       int(std::floor(pen + 0.5)) + face->glyph->bitmap_left,
                       baseline - face->glyph->bitmap_top);
            pen += double(face->glyph->linearHoriAdvance) / 65536;
            previous = g;
        }
        return c;
    }
};

// Pixels of one picture that the other has nowhere within a pixel sideways, over the ink.
double Mismatch(const Canvas& a, const Canvas& b) {
    int ink = 0, off = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            int v = a.At(x, y);
            if (v == 0 && b.At(x, y) == 0) continue;
            ++ink;
            int best = 255;
            for (int dx = -1; dx <= 1; ++dx)
                best = std::min(best, std::abs(b.At(x + dx, y) - v));
            off += best > 48;
        }
    return ink ? double(off) / ink : 1.0;
}

struct Case {
    const char* text;
    size_t font;    // in the UI's font files
    bool ligatures; // FreeType alone draws the letters apart: compared by shaping only
};
const Case kCases[] = {
    {"AVATAR To Ty We Va", 0, false},
    {"Office fluffy fjord.", 0, true},
    {"Hello, world.", 0, false},
    {"Rotate, zoom; 1.5 m", 0, false},
    {"\xE6\x97\x8B\xE8\xBD\xAC\xE6\x9F\xA5\xE7\x9C\x8B\xE4\xBA\xA7\xE5\x93\x81\xE3\x80\x82", 1,
     false}, // 旋转查看产品。
};

struct TextRendering : ::testing::Test {
    void SetUp() override {
        if (!UiFont().loaded()) GTEST_SKIP() << "no UI font installed";
        for (const std::string& f : DefaultUiFontFiles())
            if (!std::filesystem::exists(f)) GTEST_SKIP() << f << " not installed";
    }
};

// Our pictures are FreeType's hinted glyphs where FreeType itself puts them, give or take a pixel
// sideways; an unhinted or filtered rendering differs over much of the ink. Sizes between whole
// pixels (a canvas scaled to the screen) are rasterised as such: at the nearest whole size the
// glyphs outgrow their advances and, at 16.5, their capitals a row.
TEST_F(TextRendering, MatchesFreeTypesOwnRenderingAt12To24Pixels) {
    for (const Case& c : kCases) {
        if (c.ligatures) continue;
        Reference ref(DefaultUiFontFiles()[c.font]);
        ASSERT_TRUE(ref.face);
        std::vector<char32_t> cps;
        DecodeUtf8(c.text, cps);
        for (float size : {12.0f, 12.88f, 16.0f, 16.5f, 24.0f}) {
            Canvas ours = Ours(c.text, size);
            Canvas theirs = ref.Render(std::u32string(cps.begin(), cps.end()), size, ours.w);
            EXPECT_LT(Mismatch(ours, theirs), 0.02) << c.text << " at " << size << " px";
            EXPECT_LT(Mismatch(theirs, ours), 0.02) << c.text << " at " << size << " px";
        }
    }
}

// The layout measures what HarfBuzz shapes: its glyphs (ligatures included) and its advances.
TEST_F(TextRendering, WidthsAndGlyphsAreHarfBuzzs) {
    for (const Case& c : kCases) {
        Reference ref(DefaultUiFontFiles()[c.font]);
        ASSERT_TRUE(ref.face);
        std::ifstream in(DefaultUiFontFiles()[c.font], std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        hb_blob_t* blob =
            hb_blob_create(bytes.data(), unsigned(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hb_face_t* face = hb_face_create(blob, 0);
        hb_font_t* font = hb_font_create(face);
        hb_ot_font_set_funcs(font);
        hb_buffer_t* buf = hb_buffer_create();
        hb_buffer_add_utf8(buf, c.text, -1, 0, -1);
        hb_buffer_guess_segment_properties(buf);
        hb_shape(font, buf, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
        double units = 0;
        std::vector<uint32_t> theirs;
        for (unsigned i = 0; i < n; ++i) {
            units += pos[i].x_advance;
            theirs.push_back(info[i].codepoint);
        }
        std::vector<uint32_t> ours;
        for (const Font::ShapedGlyph& g : UiFont().Shape(c.text).glyphs) {
            EXPECT_EQ(g.id.face, c.font) << c.text;
            ours.push_back(g.id.index);
        }
        EXPECT_EQ(ours, theirs) << c.text;
        for (int size : {12, 16, 24})
            EXPECT_NEAR(Measure(UiFont(), c.text, float(size), 0).x, units * ref.Unit() * size, 1e-3 * size)
                << c.text;
        hb_buffer_destroy(buf);
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    // DejaVu Sans joins "ff" and "fl": fewer glyphs than characters.
    EXPECT_LT(UiFont().Shape("fluffy").glyphs.size(), 6u);
}

// A full stop or a comma at 1x is a pixel or two wide: wherever the pen stands between pixels,
// it still draws a dark pixel.
TEST_F(TextRendering, AFullStopOrCommaAt1xIsAlwaysDrawn) {
    for (const char* s : {".", ",", "a.", "b,"})
        for (int size : {10, 12, 13, 16})
            for (float x0 : {2.0f, 2.25f, 2.5f, 2.75f}) {
                Canvas c = Ours(s, float(size), x0);
                // Right of the letter before it, if any.
                int from = s[1] ? int(x0 + UiFont().Advance(char32_t(s[0])) * float(size)) : 0;
                int darkest = 0;
                for (int y = 0; y < c.h; ++y)
                    for (int x = from; x < c.w; ++x)
                        darkest = std::max(darkest, c.At(x, y));
                EXPECT_GT(darkest, 160) << "'" << s << "' at " << size << " px from x " << x0;
            }
}

} // namespace
} // namespace vt::text

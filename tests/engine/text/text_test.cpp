#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/text/text.hpp"

namespace vt::text {
namespace {

// "|" marks where a line may break, "!" where it must; the marks are taken out before breaking.
std::string Marked(const std::string& marked) {
    std::string plain;
    for (char c : marked)
        if (c != '|' && c != '!') plain += c;
    std::vector<char32_t> cps;
    DecodeUtf8(plain, cps);
    std::vector<Break> breaks;
    LineBreaks(cps, breaks);
    std::string out;
    std::vector<uint32_t> offsets;
    DecodeUtf8(plain, cps, &offsets);
    for (size_t i = 0; i < cps.size(); ++i) {
        if (breaks[i] == Break::Allowed) out += '|';
        if (breaks[i] == Break::Mandatory) out += '!';
        out += plain.substr(offsets[i], offsets[i + 1] - offsets[i]);
    }
    return out;
}

TEST(LineBreaking, FollowsTheUnicodeRules) {
    const char* cases[] = {
        "hello |world",
        "well-|known |(see |p. |4)", // after a hyphen; never after "(" or before ")"
        "1.5 |kg, |$20 |or |20%",    // numbers keep their signs and separators
        "a\n!b\r\n!c",               // mandatory breaks, CR LF as one
        "\xe4\xb8\xad|\xe6\x96\x87\xe3\x80\x82|\xe5\x8f\xa5|\xe5\xad\x90",            // 中|文。|句|子
        "\xe3\x80\x8c\xe5\xbc\x95|\xe7\x94\xa8\xe3\x80\x8d\xef\xbc\x81|\xe5\xa5\xbd", // 「引|用」！|好
        "\xe8\xb4\xa8|\xe9\x87\x8f|\xef\xbc\x88\xe5\x85\xac|\xe6\x96\xa4\xef\xbc\x89|"
        "\xe5\xa5\xbd",           // 质|量|（公|斤）|好
                                  // inside
                                  // （…）'s
                                  // edges
        "x\xc2\xa0y |z",          // a no-break space holds
        "e\xcc\x81t\xc3\xa9 |ok", // a combining mark stays on its letter
    };
    for (const char* c : cases)
        EXPECT_EQ(Marked(c), c);
}

TEST(LineBreaking, DecodingReplacesMalformedBytes) {
    std::vector<char32_t> cps;
    std::vector<uint32_t> offsets;
    DecodeUtf8("a\xff"
               "b\xe4\xb8",
               cps, &offsets);
    EXPECT_EQ(cps, (std::vector<char32_t>{'a', 0xFFFD, 'b', 0xFFFD}));
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 1, 2, 3, 5}));
    DecodeUtf8("\xc0\xaf\xed\xa0\x80", cps); // overlong "/" and a surrogate
    EXPECT_EQ(cps, (std::vector<char32_t>{0xFFFD, 0xFFFD}));
}

std::filesystem::path StringsDir() {
    return (std::filesystem::path(VT_SCENES_DIR) / "strings").lexically_normal();
}

// Every string of every table in scenes/strings.
std::vector<std::string> SceneStrings() {
    std::vector<std::string> out;
    for (const auto& f : std::filesystem::directory_iterator(StringsDir())) {
        if (f.path().extension() != ".json") continue;
        std::ifstream in(f.path());
        nlohmann::json doc = nlohmann::json::parse(in);
        for (const auto& [key, entry] : doc["entries"].items())
            for (const auto& [locale, value] : entry.items())
                if (value.is_string()) out.push_back(value.get<std::string>());
    }
    return out;
}

struct UiText : ::testing::Test {
    void SetUp() override {
        if (!UiFont().loaded()) GTEST_SKIP() << "no UI font installed";
    }
};

TEST_F(UiText, EveryCharacterOfTheSceneStringsHasAGlyph) {
    std::vector<std::string> strings = SceneStrings();
    ASSERT_GT(strings.size(), 20u);
    std::u32string missing;
    for (const std::string& s : strings)
        UiFont().Missing(s, missing);
    std::string names;
    for (char32_t c : missing)
        names += std::to_string(static_cast<unsigned>(c)) + " ";
    EXPECT_TRUE(missing.empty()) << "no glyph for code points " << names;
    // Chinese comes from the second font; a private-use character from none.
    EXPECT_TRUE(UiFont().HasGlyph(U'\x5C4F')); // 屏
    EXPECT_TRUE(UiFont().HasGlyph(U'\x8936')); // 褶
    missing.clear();
    UiFont().Missing("a\n\xf4\x8f\xbf\xbd"
                     "b\xf4\x8f\xbf\xbd",
                     missing);
    EXPECT_EQ(missing, U"\U0010FFFD");
}

TEST_F(UiText, LayoutMeasuresWithTheFontAndWrapsAtBreakOpportunities) {
    const Font& f = UiFont();
    float a = f.Advance('a') * 20, b = f.Advance('b') * 20, space = f.Advance(' ') * 20;
    EXPECT_GT(a, 5);
    Layout l;
    LayOut(f, "ab ab", 20, 0, l);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_NEAR(l.width, 2 * (a + b) + space, 1e-3f);
    EXPECT_FLOAT_EQ(l.height, 20 * f.lineHeight());
    // Wrapped just short of the whole: breaks at the space, which hangs at the line's end.
    LayOut(f, "ab ab", 20, 2 * (a + b) + space - 1, l);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0].begin, 0u);
    EXPECT_EQ(l.lines[0].end, 3u);
    EXPECT_NEAR(l.lines[0].width, a + b, 1e-3f);
    EXPECT_EQ(l.lines[1].begin, 3u);
    // A word longer than the line breaks between characters; a last line break adds a line.
    LayOut(f, "aaaa", 20, a * 2.5f, l);
    EXPECT_EQ(l.lines.size(), 2u);
    LayOut(f, "a\n", 20, 0, l);
    EXPECT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(Measure(f, "", 20, 0), (Vec2{0, 0}));
}

TEST_F(UiText, LinesAreAlignedOneByOneAndTheBlockAsAWhole) {
    Layout l;
    LayOut(UiFont(), "wide line here\nab", 10, 0, l);
    ASSERT_EQ(l.lines.size(), 2u);
    Vec2 box{200, 50};
    struct Case {
        float ax, ay;
    };
    for (Case c : {Case{0, 0}, Case{0.5f, 0.5f}, Case{1, 1}, Case{0.5f, 0}}) {
        for (size_t i = 0; i < 2; ++i) {
            Vec2 o = LineOrigin(l, i, box, c.ax, c.ay);
            // The free room on either side of each line, and above and below the block, splits by
            // the alignment.
            EXPECT_NEAR(o.x, (box.x - l.lines[i].width) * c.ax, 1e-3f);
            EXPECT_NEAR(o.y, (box.y - l.height) * c.ay + static_cast<float>(i) * l.lineHeight, 1e-3f);
        }
    }
    // A centred short line sits in the middle of the box, not under the long line's start.
    Vec2 a = LineOrigin(l, 0, box, 0.5f, 0), b = LineOrigin(l, 1, box, 0.5f, 0);
    EXPECT_NEAR(a.x + l.lines[0].width / 2, 100, 1e-3f);
    EXPECT_NEAR(b.x + l.lines[1].width / 2, 100, 1e-3f);
}

TEST_F(UiText, ClosingPunctuationNeverStartsALine) {
    // At every width, no line of a Chinese string begins with a closing mark.
    const std::string closing[] = {"\xe3\x80\x82", "\xef\xbc\x8c", "\xe3\x80\x81", "\xef\xbc\x81",
                                   "\xef\xbc\x9f", "\xef\xbc\x89", "\xe3\x80\x8d", "\xef\xbc\x9a"};
    int chinese = 0;
    Layout l;
    for (const std::string& s : SceneStrings()) {
        if (s.find("\xe3\x80\x82") == std::string::npos && s.find("\xef\xbc\x8c") == std::string::npos)
            continue;
        ++chinese;
        for (float w = 20; w < 400; w += 7) {
            LayOut(UiFont(), s, 14, w, l);
            for (size_t i = 1; i < l.lines.size(); ++i)
                for (const std::string& c : closing)
                    EXPECT_NE(s.compare(l.lines[i].begin, c.size(), c), 0) << s << " at width " << w;
        }
    }
    EXPECT_GT(chinese, 0);
}

TEST_F(UiText, TheAtlasRasterisesEachGlyphOncePerPixelSize) {
    GlyphAtlas atlas(256);
    GlyphAtlas::Glyph g = atlas.Get(UiFont(), 'A', 20);
    uint64_t v = atlas.version();
    EXPECT_GT(g.x1 - g.x0, 5);
    EXPECT_LT(g.y0, 0); // above the baseline
    int inked = 0;
    for (int y = int(g.v0 * 256); y < int(g.v1 * 256); ++y)
        for (int x = int(g.u0 * 256); x < int(g.u1 * 256); ++x)
            inked += atlas.pixels()[size_t(y) * 256 + size_t(x)] > 128;
    EXPECT_GT(inked, 20);
    GlyphAtlas::Glyph again = atlas.Get(UiFont(), 'A', 20);
    EXPECT_EQ(again.u0, g.u0);
    EXPECT_EQ(atlas.version(), v);
    EXPECT_GT(atlas.Get(UiFont(), 'A', 40).x1 - atlas.Get(UiFont(), 'A', 40).x0, g.x1 - g.x0);
    // A size that is no number or out of reach rasterises nothing; the atlas keeps to its range.
    Font::Bitmap b;
    std::vector<uint8_t> bitmap;
    for (float bad : {std::nanf(""), INFINITY, 1e30f, 0.5f, -3.0f}) {
        UiFont().Rasterise(UiFont().GlyphFor('A'), bad, b, bitmap);
        EXPECT_EQ(b.width, 0) << bad;
        EXPECT_LE(atlas.Get(UiFont(), 'A', bad).x1 - atlas.Get(UiFont(), 'A', bad).x0, 64) << bad;
    }
    // Filling the atlas starts it again rather than writing outside it.
    for (char32_t c = 0x4E00; c < 0x4E00 + 200; ++c)
        atlas.Get(UiFont(), c, 30);
    EXPECT_GT(atlas.version(), v + 100);
}

// A backend uploads the rows that changed: all of them at first, then those a new glyph went
// into, none for a glyph already there, and all again once a full atlas starts over.
TEST_F(UiText, TheAtlasTellsWhichRowsChanged) {
    GlyphAtlas atlas(256);
    EXPECT_EQ(atlas.dirtyTop(), 0);
    EXPECT_EQ(atlas.dirtyBottom(), 256);
    atlas.Get(UiFont(), 'A', 20);
    atlas.MarkUploaded();
    EXPECT_GE(atlas.dirtyTop(), atlas.dirtyBottom());
    atlas.Get(UiFont(), 'A', 20);
    EXPECT_GE(atlas.dirtyTop(), atlas.dirtyBottom()) << "nothing new";
    for (char32_t c : {U'B', U'g'}) {
        GlyphAtlas::Glyph g = atlas.Get(UiFont(), c, 20);
        EXPECT_LE(atlas.dirtyTop(), int(g.v0 * 256));
        EXPECT_GE(atlas.dirtyBottom(), int(std::ceil(g.v1 * 256)));
    }
    EXPECT_LT(atlas.dirtyBottom() - atlas.dirtyTop(), 64) << "one row of glyphs, not the atlas";
    atlas.MarkUploaded();
    // Rows start below the atlas's first: only starting over marks row 0.
    for (char32_t c = 0x4E00; c < 0x4E00 + 200 && atlas.dirtyTop() > 0; ++c)
        atlas.Get(UiFont(), c, 30);
    EXPECT_EQ(atlas.dirtyTop(), 0);
    EXPECT_EQ(atlas.dirtyBottom(), 256);
}

} // namespace
} // namespace vt::text

namespace {

// Pairs the font kerns sit closer, and the layout measures what the painter draws: the sum of the
// kerned advances.
TEST(TextLayout, KernsPairsAsTheFontDoes) {
    using namespace vt::text;
    const Font& font = UiFont();
    if (!font.loaded()) GTEST_SKIP() << "no UI font installed";
    EXPECT_LT(font.Kern('A', 'V'), -0.02f);
    EXPECT_LT(font.Kern('T', 'o'), -0.02f);
    EXPECT_EQ(font.Kern('x', 0x5C4F), 0.0f); // drawn by different fonts
    const std::string text = "AVATAR To Ty We Va";
    std::vector<char32_t> cps;
    DecodeUtf8(text, cps);
    float plain = 0, kerned = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        plain += font.Advance(cps[i]) * 16;
        kerned += (font.Advance(cps[i]) + (i + 1 < cps.size() ? font.Kern(cps[i], cps[i + 1]) : 0)) * 16;
    }
    vt::Vec2 size = Measure(font, text, 16, 0);
    EXPECT_NEAR(size.x, kerned, 1e-3f);
    EXPECT_LT(size.x, plain * 0.985f) << "kerning takes less than 1.5% off";
}

} // namespace

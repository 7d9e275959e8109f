// Screen texts as drawn: glyph bitmaps land on whole pixels at the size they were rasterised for,
// so a small glyph (a final full stop at 1280x720) is never lost between pixel centres and stems
// stay sharp.
#include "app/platform/context.hpp"
#include "app/platform/gl.hpp"
#include "app/render/renderer.hpp"
#include "app/viewer/viewer.hpp"
#include "engine/text/text.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace vt;
namespace fs = std::filesystem;

namespace {

// A canvas scaled as the showrooms' (a 1280x880 reference matched by height) with one dark text
// per line, each line 30 units below the last, from the upper left; each line is given with its
// distance from the left edge, beyond 12 units also moving it down as far.
std::string Scene(const std::vector<std::pair<std::string, double>>& lines, int fontSize,
                  const nlohmann::json& colour = {0, 0, 0, 1}, const nlohmann::json& extra = nullptr) {
    using nlohmann::json;
    json canvas = {
        {"name", "Canvas"},
        {"tag", "MainCanvas"},
        {"components",
         {{{"type", "RectTransform"}},
          {{"type", "Canvas"}, {"settings", {{"scaleFactor", 1}}}},
          {{"type", "CanvasScaler"},
           {"settings", {{"referenceResolution", {1280, 880}}, {"match", 1}, {"minScale", 0.75}}}}}},
        {"children", json::array()}};
    for (size_t i = 0; i < lines.size(); ++i)
        canvas["children"].push_back(
            {{"name", "Line" + std::to_string(i)},
             {"components",
              {{{"type", "RectTransform"},
                {"settings",
                 {{"anchorMin", {0, 1}},
                  {"anchorMax", {0, 1}},
                  {"pivot", {0, 1}},
                  {"sizeDelta", {600, 30}},
                  {"anchoredPosition",
                   {lines[i].second, -12.0 - 30.0 * double(i) - (lines[i].second - 12)}}}}},
               {{"type", "Text"},
                {"settings", {{"text", lines[i].first}, {"fontSize", fontSize}, {"color", colour}}}}}}});
    json scene = {
        {"objects",
         {{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}}, canvas}}};
    if (!extra.is_null()) scene["objects"].push_back(extra);
    return scene.dump();
}

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    float Luma(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
    }
};

// A Radiance HDR image of `w` x `h` pixels of one grey, 2 to the power `exponent`.
std::string FlatHdr(int w, int h, int exponent) {
    std::string s =
        "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(h) + " +X " + std::to_string(w) + "\n";
    for (int i = 0; i < w * h; ++i)
        s += {char(128), char(128), char(128), char(128 + exponent)};
    return s;
}

// The frame after `frames` frames of 1/60 s, with the input script `script` played if given.
Frame Render(const std::string& sceneText, int w, int h, const std::string& hdr = {},
             const std::string& script = {}, int frames = 3) {
    vt::testing::TempFolder folder;
    const fs::path& dir = folder.path();
    std::ofstream(dir / "scene.json") << sceneText;
    if (!hdr.empty()) std::ofstream(dir / "bright.hdr", std::ios::binary) << hdr;
    if (!script.empty()) std::ofstream(dir / "input.txt") << script;
    Frame f{w, h, {}};
    std::string error;
    auto ctx = platform::CreateHeadlessContext(w, h, error);
    EXPECT_TRUE(ctx) << error;
    if (ctx) {
        app::Options o;
        o.input = (dir / "scene.json").string();
        o.mode = app::RunMode::Headless;
        o.width = w;
        o.height = h;
        if (!script.empty()) o.inputScript = (dir / "input.txt").string();
        app::Viewer viewer;
        EXPECT_EQ(viewer.Load(o), app::kExitOk);
        EXPECT_EQ(viewer.Start("Headless"), app::kExitOk);
        for (int i = 0; i < frames; ++i)
            viewer.Frame(1.0f / 60, w, h);
        viewer.renderer().ReadPixels(f.rgba);
    }
    return f;
}

// The rightmost column within rows [y0, y1) that holds ink: a pixel well darker than the
// background at the row's right end.
int InkRight(const Frame& f, int y0, int y1) {
    int right = -1;
    for (int y = y0; y < y1; ++y) {
        float bg = f.Luma(f.width / 2, y);
        for (int x = 0; x < f.width / 2; ++x)
            if (f.Luma(x, y) < bg - 60) right = std::max(right, x);
    }
    return right;
}

TEST(TextPixels, AFinalFullStopOrCommaIsDrawnAtSmallSizes) {
    // At 720 pixels high a unit is 0.82 pixels: a full stop is about a pixel wide. Each ending is
    // tried at eight positions an eighth of a pixel apart across and down, beside the same line
    // without it.
    for (int size : {12, 14}) {
        std::vector<std::pair<std::string, double>> lines;
        for (int i = 0; i < 8; ++i)
            for (const char* text : {"Ends here", "Ends here.", "Ends here,"})
                lines.push_back({text, 12.0 + 0.153 * i});
        Frame f = Render(Scene(lines, size), 1280, 720);
        ASSERT_FALSE(f.rgba.empty());
        float k = 720.0f / 880.0f;
        auto row = [&](size_t i) { return int(std::lround((12 + 30 * double(i)) * k)); };
        for (size_t i = 0; i < lines.size(); i += 3) {
            int plain = InkRight(f, row(i), row(i + 1)), stop = InkRight(f, row(i + 1), row(i + 2)),
                comma = InkRight(f, row(i + 2), row(i + 3));
            ASSERT_GT(plain, 0) << "no text drawn";
            EXPECT_GT(stop, plain + 1) << "size " << size << ": the full stop is lost at " << lines[i].second;
            EXPECT_GT(comma, plain + 1) << "size " << size << ": the comma is lost at " << lines[i].second;
        }
    }
}

// A canvas scaled to the screen draws texts between whole pixel sizes: their glyphs are rasterised
// at that size, not the nearest whole one, where they would outgrow the advances placing them
// (at 13.4 pixels a capital loses a row, at 17.45 two).
TEST(TextPixels, GlyphsAreRasterisedAtTheSizeDrawn) {
    const text::Font& font = text::UiFont();
    if (!font.loaded()) GTEST_SKIP() << "no UI font installed";
    for (auto [size, height] : {std::pair{16, 737}, {20, 768}, {20, 748}}) { // 13.4, 17.45 and 17 pixels
        Frame f = Render(Scene({{"HHHH EEEE", 12.0}}, size), 1280, height);
        ASSERT_FALSE(f.rgba.empty());
        float pixels = float(size) * float(height) / 880.0f;
        text::Font::Bitmap b;
        std::vector<uint8_t> bitmap;
        font.Rasterise(font.GlyphFor('H'), pixels, b, bitmap);
        int top = f.height, bottom = -1;
        for (int y = 0; y < int(pixels * 2.5f); ++y)
            if (InkRight(f, y, y + 1) >= 0) top = std::min(top, y), bottom = std::max(bottom, y);
        ASSERT_GE(bottom, top) << "no text drawn";
        EXPECT_EQ(bottom - top + 1, b.height) << "capitals at " << pixels << " px";
    }
}

// A text that changes once the atlas is on the screen draws its new glyphs as a text showing them
// from the start does: the rows they went into reach the texture.
TEST(TextPixels, GlyphsFirstDrawnLaterShowAsIfDrawnFirst) {
    auto withButton = [](const std::string& text) {
        nlohmann::json scene = nlohmann::json::parse(Scene({{text, 12.0}}, 20));
        nlohmann::json& canvas = scene["objects"][1];
        canvas["components"].push_back({{"type", "GraphicRaycaster"}});
        canvas["children"].push_back(
            {{"name", "Swap"},
             {"components",
              {{{"type", "RectTransform"},
                {"settings",
                 {{"anchorMin", {0, 0}},
                  {"anchorMax", {0, 0}},
                  {"pivot", {0, 0}},
                  {"sizeDelta", {200, 100}},
                  {"anchoredPosition", {12, 12}}}}},
               {{"type", "Image"}, {"settings", {{"color", {0.5, 0.5, 0.5, 1}}, {"raycastTarget", true}}}},
               {{"type", "TextManager"},
                {"settings", {{"texts", {"Canvas/Line0"}}, {"textValues", {"Wavy 字"}}}}},
               {{"type", "Button"},
                {"settings",
                 {{"onClick",
                   {{{"target", "Canvas/Swap"},
                     {"component", "TextManager"},
                     {"operation", "SwapTexts"}}}}}}}}}});
        // Last: a new root object moves the canvas's.
        scene["objects"].push_back({{"name", "EventSystem"}, {"components", {{{"type", "UiInputModule"}}}}});
        return scene.dump();
    };
    // The button's centre, 112 by 62 units from the lower left at 720/880 pixels to the unit.
    Frame swapped = Render(withButton("HHHH"), 1280, 720, {}, "at 0.1 tap 92,51\n", 30);
    Frame direct = Render(withButton("Wavy 字"), 1280, 720, {}, {}, 30);
    ASSERT_FALSE(swapped.rgba.empty() || direct.rgba.empty());
    int differing = 0, inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) {
            inked += direct.Luma(x, y) < direct.Luma(600, y) - 60;
            differing += std::abs(swapped.Luma(x, y) - direct.Luma(x, y)) > 2;
        }
    EXPECT_GT(inked, 40) << "no text drawn";
    EXPECT_EQ(differing, 0) << "the swapped text's new glyphs differ from the same text drawn first";
}

// Over an environment shown as the background, a text on no panel gets a backing that keeps it
// readable: white on a white picture is dark behind the letters.
TEST(TextPixels, TextsOverAShownEnvironmentGetABacking) {
    nlohmann::json env = {
        {"name", "Environment"},
        {"components",
         {{{"type", "EnvironmentLighting"}, {"settings", {{"image", "bright.hdr"}, {"background", true}}}}}}};
    Frame f = Render(Scene({{"Readable over a bright picture", 12.0}}, 14, {1, 1, 1, 1}, env), 1280, 720,
                     FlatHdr(16, 8, 3));
    ASSERT_FALSE(f.rgba.empty());
    float k = 720.0f / 880.0f;
    // The background beside the text is bright; under the text's first letters it is dark.
    EXPECT_GT(f.Luma(1000, int(25 * k)), 220);
    float under = 0;
    int n = 0;
    for (int y = int(14 * k); y < int(34 * k); ++y)
        for (int x = int(12 * k); x < int(60 * k); ++x)
            under += f.Luma(x, y), ++n;
    EXPECT_LT(under / float(n), 170) << "no backing under the text";
}

} // namespace

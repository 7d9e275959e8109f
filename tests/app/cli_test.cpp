// The vitrine program end to end: headless showroom frames, scripted input, failures.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int code = -1;
    std::string output;
};

Outcome Vitrine(const std::string& args, const std::string& env = "") {
    std::string cmd = env + " " + std::string(VT_VITRINE) + " " + args + " 2>&1";
    Outcome r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, p))
        r.output += buf;
    int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class Scratch {
  public:
    explicit Scratch(const char* name) {
        dir_ = fs::temp_directory_path() /
               ("vitrine_cli_" + std::string(name) + "_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string operator()(const std::string& file) const { return (dir_ / file).string(); }
    std::string Fifo(const std::string& file) const {
        ::mkfifo((dir_ / file).c_str(), 0600);
        return (*this)(file);
    }
    std::string Write(const std::string& file, const std::string& text) const {
        std::ofstream((dir_ / file).string(), std::ios::binary) << text;
        return (*this)(file);
    }

  private:
    fs::path dir_;
};

struct Png {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    explicit Png(const std::string& path) {
        int c = 0;
        if (uint8_t* d = stbi_load(path.c_str(), &w, &h, &c, 3)) {
            rgb.assign(d, d + size_t(w) * size_t(h) * 3);
            stbi_image_free(d);
        }
    }
    bool ok() const { return !rgb.empty(); }
    float Luma(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
        return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
    }
    // Mean luma of a square block centred on (x, y).
    float Block(int x, int y, int r = 6) const {
        float s = 0;
        int n = 0;
        for (int j = std::max(0, y - r); j <= std::min(h - 1, y + r); ++j)
            for (int i = std::max(0, x - r); i <= std::min(w - 1, x + r); ++i)
                s += Luma(i, j), ++n;
        return s / float(n);
    }
    // Pixels of a row, right of `fromX`, that stand out from the background at the row's end.
    int ProductWidth(int y, int fromX) const {
        float bg = Block(w - 20, y, 3);
        int n = 0;
        for (int x = fromX; x < w; ++x)
            n += std::abs(Luma(x, y) - bg) > 25;
        return n;
    }
    double MeanDiff(const Png& o) const {
        double s = 0;
        for (size_t i = 0; i < rgb.size(); ++i)
            s += std::abs(int(rgb[i]) - int(o.rgb[i]));
        return s / double(rgb.size());
    }
};

const char* kSize = "960x540";
constexpr int kPanel = 330; // the showroom's debug panel and selling points cover the left side

TEST(Showroom, ProductCoversTheCentreAndBackgroundShowsAtTheCorners) {
    Scratch tmp("showroom");
    Outcome r =
        Vitrine(std::string("--headless --size ") + kSize + " --frames 3 --screenshot " + tmp("s.png"));
    ASSERT_EQ(r.code, 0) << r.output;
    Png img(tmp("s.png"));
    ASSERT_TRUE(img.ok());
    // The centre stands out from the background of its own row.
    EXPECT_GT(img.Block(img.w / 2, img.h / 2), img.Block(img.w - 20, img.h / 2) + 25);
    for (auto [x, y] : {std::pair{img.w - 8, 8}, {8, img.h - 8}, {img.w - 8, img.h - 8}}) {
        float corner = img.Block(x, y);
        EXPECT_GT(corner, 60) << "corner " << x << "," << y << " is not the studio background";
        EXPECT_LT(corner, 205) << "corner " << x << "," << y << " is not the studio background";
    }
    // The studio background is lighter at the top.
    EXPECT_GT(img.Block(img.w - 8, 8), img.Block(img.w - 8, img.h - 8));
}

TEST(Showroom, DragTurnsTheViewAndReplaysIdentically) {
    Scratch tmp("drag");
    std::string script = tmp.Write("drag.txt", "# drag right of the debug panel\n"
                                               "at 0.1 drag 60%,45% -> 90%,45% over 0.3\n");
    std::string common = std::string("--headless --size ") + kSize + " --frames 40 ";
    Outcome still = Vitrine(common + "--screenshot " + tmp("still.png"));
    Outcome a = Vitrine(common + "--input " + script + " --screenshot " + tmp("a.png"));
    Outcome b = Vitrine(common + "--input " + script + " --screenshot " + tmp("b.png"));
    ASSERT_EQ(still.code, 0) << still.output;
    ASSERT_EQ(a.code, 0) << a.output;
    ASSERT_EQ(b.code, 0) << b.output;
    Png s(tmp("still.png")), pa(tmp("a.png")), pb(tmp("b.png"));
    ASSERT_TRUE(s.ok() && pa.ok() && pb.ok());
    EXPECT_GT(pa.MeanDiff(s), 1.0) << "the drag did not change the view";
    EXPECT_EQ(pa.rgb, pb.rgb) << "the same script gave a different image";
}

// Wheel steps change the product's size on screen the way a person expects. (The showroom's
// pinch zoom is deliberately gentle, a few percent per full pinch, too little to measure here.)
TEST(Showroom, WheelZooms) {
    Scratch tmp("zoom");
    struct Case {
        const char* name;
        std::string script;
        double scale; // expected width change: above 1 grows, below 1 shrinks
    };
    std::string wheelIn, wheelOut;
    for (const char* t : {"0.1", "0.15", "0.2", "0.25"}) {
        wheelIn += std::string("at ") + t + " wheel 5 at 75%,50%\n";
        wheelOut += std::string("at ") + t + " wheel -5 at 75%,50%\n";
    }
    const Case cases[] = {
        {"wheel-in", wheelIn, 1.04},
        {"wheel-out", wheelOut, 0.96},
    };
    std::string common = std::string("--headless --size ") + kSize + " --frames 60 ";
    Outcome still = Vitrine(common + "--screenshot " + tmp("still.png"));
    ASSERT_EQ(still.code, 0) << still.output;
    Png s(tmp("still.png"));
    ASSERT_TRUE(s.ok());
    int row = s.h / 2, base = s.ProductWidth(row, kPanel);
    for (const Case& c : cases) {
        std::string png = tmp(std::string(c.name) + ".png");
        Outcome r = Vitrine(common + "--input " + tmp.Write(std::string(c.name) + ".txt", c.script) +
                            " --screenshot " + png);
        ASSERT_EQ(r.code, 0) << c.name << ": " << r.output;
        Png z(png);
        ASSERT_TRUE(z.ok()) << c.name;
        int width = z.ProductWidth(row, kPanel);
        if (c.scale > 1)
            EXPECT_GT(width, base * c.scale) << c.name;
        else
            EXPECT_LT(width, base * c.scale) << c.name;
    }
}

// The showroom scene headless, with the mode toggles tapped in turn: the product stands in the
// centre and each mode changes what is drawn where it should. (Coarse frames keep it quick.)
TEST(Showroom, ModesTappedOnScreenChangeTheProduct) {
    Scratch tmp("modes");
    // At 960x540 the mode toggles' centres sit at x 650, 736, 822, 909, 31 px above the bottom.
    std::string script = tmp.Write("modes.txt", "at 0.3 tap 736,31\n"   // exploded
                                                "at 2.8 tap 650,31\n"   // default: reassembles fast
                                                "at 3.1 tap 822,31\n"   // x-ray
                                                "at 3.5 tap 822,31\n"   // x-ray off
                                                "at 3.6 tap 909,31\n"); // airflow
    Outcome r =
        Vitrine(std::string(VT_SCENES_DIR) +
                "/showroom.json --headless --size 960x540 --dt 0.05 --frames 90 " + "--input " + script +
                " --screenshot-at 5:" + tmp("default.png") + " --screenshot-at 55:" + tmp("exploded.png") +
                " --screenshot-at 68:" + tmp("xray.png") + " --screenshot-at 90:" + tmp("airflow.png"));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("[warning]"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
    Png def(tmp("default.png")), exploded(tmp("exploded.png")), xray(tmp("xray.png")),
        airflow(tmp("airflow.png"));
    ASSERT_TRUE(def.ok() && exploded.ok() && xray.ok() && airflow.ok());
    // Mean luma difference over a box, y from the top.
    auto diff = [](const Png& a, const Png& b, int x0, int y0, int x1, int y1) {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                sum += std::abs(a.Luma(x, y) - b.Luma(x, y));
        return sum / double((x1 - x0) * (y1 - y0));
    };
    int cx = def.w / 2, cy = def.h / 2;
    // The white housing fills the centre; the studio shows on either side of it. (Its diffuse
    // gives up what its gloss reflects: a little less bright than white paper.)
    float background = def.Block(cx, 20);
    EXPECT_GT(def.Block(cx, cy), background + 30);
    EXPECT_LT(std::abs(def.Block(cx - 90, cy) - def.Block(cx + 90, cy)), 15);
    EXPECT_LT(std::abs(def.Block(cx - 90, cy) - background), 40);
    // Exploded: the view turns to the side and the parts stand apart, the filter between the
    // housing halves where the housing stood.
    EXPECT_GT(diff(def, exploded, cx - 30, 280, cx + 30, 380), 20);
    // X-ray: the housing turns see-through and shows what is inside.
    EXPECT_GT(diff(def, xray, cx - 35, 200, cx + 35, 410), 10);
    // Airflow: streams above the outlet where the default shows only the studio.
    EXPECT_GT(diff(def, airflow, cx - 35, 100, cx + 35, 190), 2);
    EXPECT_LT(diff(def, airflow, 10, def.h - 40, 60, def.h - 10), 0.5);
}

struct Failure {
    const char* name;
    const char* file;    // written into the scratch folder; empty: not written
    const char* content; // file content
    int code;
    const char* says; // part of the one-line message
};

void PrintTo(const Failure& f, std::ostream* os) {
    *os << f.name;
}

class BadInputs : public ::testing::TestWithParam<Failure> {};

TEST_P(BadInputs, ExitWithOneLineSayingWhat) {
    const Failure& f = GetParam();
    Scratch tmp(f.name);
    std::string path = tmp(f.file);
    if (*f.content) tmp.Write(f.file, f.content);
    Outcome r = Vitrine("'" + path + "' --headless --size 320x240 --screenshot " + tmp("x.png"));
    EXPECT_EQ(r.code, f.code) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_NE(r.output.find("[error]"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(f.says), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(tmp("x.png")));
}

const Failure kFailures[] = {
    {"MissingModel", "gone.glb", "", 3, "gone.glb"},
    {"TruncatedGlb", "cut.glb", "glTF\x02\0\0\0", 3, "cut.glb"},
    {"BadJson", "bad.gltf", "{\"asset\": {\"version\": \"2.0\"}, nodes: [", 3, "bad.gltf"},
    {"PngRenamed", "picture.glb", "\x89PNG\r\n\x1a\n-IHDR-", 3, "not a glTF file"},
    {"RequiredExtension", "req.gltf",
     R"({"asset": {"version": "2.0"}, "extensionsRequired": ["KHR_made_up_thing"]})", 3,
     "requires unsupported extension KHR_made_up_thing"},
    {"SceneWithMissingModel", "scene.json", R"({"objects": [{"name": "P", "model": "nowhere.glb"}]})", 3,
     "nowhere.glb"},
    {"SceneWithEmptyModelPath", "empty.json", R"({"objects": [{"name": "P", "model": ""}]})", 3,
     "/objects/0/model: cannot load model"},
    {"SceneNamingAFileOutsideItsFolder", "outside.json",
     R"({"objects": [{"name": "P", "model": "/etc/hostname"}]})", 3,
     "/objects/0/model: model: the path '/etc/hostname' leads outside the folder"},
};
INSTANTIATE_TEST_SUITE_P(Cli, BadInputs, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A scene may name files outside its folder only under a folder the user allows.
TEST(ContentPaths, OutsideTheScenesFolderOnlyWhereAllowed) {
    Scratch tmp("allow");
    fs::create_directories(tmp("scene"));
    fs::create_directories(tmp("shared"));
    // Not in the shared folder itself: found by name among the generated assets once allowed.
    std::string scene =
        tmp.Write("scene/scene.json", R"({"objects": [{"name": "P", "model": "../shared/purifier.glb"}]})");
    Outcome r = Vitrine("'" + scene + "' --no-render --frames 1");
    EXPECT_EQ(r.code, 3) << r.output;
    EXPECT_NE(r.output.find("the path '../shared/purifier.glb' leads outside the folder"), std::string::npos)
        << r.output;
    r = Vitrine("'" + scene + "' --no-render --frames 1 --allow-path '" + tmp("shared") + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    r = Vitrine("'" + scene + "' --no-render --allow-path '" + tmp("nothing") + "'");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("--allow-path needs a folder"), std::string::npos) << r.output;
}

TEST(Window, WithoutADisplaySaysToUseHeadless) {
    Outcome r = Vitrine("--frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
    EXPECT_EQ(r.code, 4) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

TEST(InputScripts, BadLineIsReportedWithItsNumber) {
    Scratch tmp("script");
    std::string script = tmp.Write("bad.txt", "at 0.1 wheel 2\nat 0.2 jump 3\n");
    Outcome r = Vitrine("--headless --size 320x240 --input " + script);
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("line 2: unknown command 'jump'"), std::string::npos) << r.output;
    // A folder, a device and a time far beyond any frame count are refused the same way.
    for (auto [script, says] : {std::pair<std::string, std::string>{tmp(""), "is a directory"},
                                {"/dev/zero", "is not a regular file"},
                                {tmp.Fifo("pipe.txt"), "is not a regular file"},
                                {tmp.Write("late.txt", "at 1e30 tap 1,1\n"), "line 1: times go up to"}}) {
        r = Vitrine("--headless --size 320x240 --input " + script);
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_NE(r.output.find(says), std::string::npos) << r.output;
    }
}

} // namespace

namespace {

// The screen UI of a scene appears over the 3D view: coloured images where their rect
// transforms put them, and text inside its element.
TEST(ScreenUi, ImagesAndTextAppearWhereTheirRectsAre) {
    Scratch tmp("ui");
    // A black sprite beside the scene's folder: refused, so the red image keeps its colour.
    static const char blackPng[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90wS\xde"
                                   "\0\0\0\x0cIDATx\x9c"
                                   "c```\0\0\0\x04\0\x01\xf6\x17"
                                   "8U\0\0\0\0IEND\xae"
                                   "B`\x82";
    tmp.Write("x.png", std::string(blackPng, sizeof blackPng - 1));
    fs::create_directories(tmp("scene"));
    std::string scene = tmp.Write("scene/ui.json", R"({"objects": [
      {"name": "Canvas", "components": [
        {"type": "RectTransform", "settings": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                                               "sizeDelta": [100, 100]}},
        {"type": "Canvas"}],
       "children": [
        {"name": "Red", "components": [
          {"type": "RectTransform", "settings": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                 "sizeDelta": [100, 50], "anchoredPosition": [10, 10]}},
          {"type": "Image", "settings": {"color": [1, 0, 0, 1], "sprite": "../x.png"}}]},
        {"name": "Label", "components": [
          {"type": "RectTransform", "settings": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                                 "sizeDelta": [300, 60], "anchoredPosition": [10, -10]}},
          {"type": "Image", "settings": {"color": [0, 0, 0, 1]}}],
         "children": [
          {"name": "Text", "components": [
            {"type": "RectTransform", "settings": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1],
                                                   "sizeDelta": [0, 0]}},
            {"type": "Text", "settings": {"text": "Hello", "fontSize": 40, "color": [1, 1, 1, 1]}}]}]}]}]})");
    Outcome r = Vitrine("'" + scene + "' --headless --size 640x360 --frames 3 --screenshot " + tmp("ui.png"));
    ASSERT_EQ(r.code, 0) << r.output;
    size_t warned = r.output.find("[warning] sprite: the path '../x.png' leads outside");
    EXPECT_NE(warned, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("../x.png", warned + 30), std::string::npos)
        << "warned more than once: " << r.output;
    Png img(tmp("ui.png"));
    ASSERT_TRUE(img.ok());
    const uint8_t* red = &img.rgb[(size_t(img.h - 35) * size_t(img.w) + 60) * 3];
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[1], 40);
    int white = 0, black = 0;
    for (int y = 10; y < 70; ++y)
        for (int x = 10; x < 310; ++x) {
            const uint8_t* p = &img.rgb[(size_t(y) * size_t(img.w) + size_t(x)) * 3];
            white += p[0] > 200 && p[1] > 200 && p[2] > 200;
            black += p[0] < 20 && p[1] < 20 && p[2] < 20;
        }
    EXPECT_GT(white, 300) << "no text in the label";
    EXPECT_GT(black, 5000) << "no label background";
    // The glyphs: "Hello" from the label's top-left corner, one cap height tall, in five letters
    // apart from one another, each a shape and not a filled box.
    int x0 = img.w, x1 = -1, y0 = img.h, y1 = -1;
    std::vector<bool> inked(size_t(img.w), false);
    for (int y = 10; y < 70; ++y)
        for (int x = 10; x < 310; ++x) {
            const uint8_t* p = &img.rgb[(size_t(y) * size_t(img.w) + size_t(x)) * 3];
            if (p[0] < 128 || p[1] < 128 || p[2] < 128) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            inked[size_t(x)] = true;
        }
    int letters = 0;
    for (int x = 10; x < 310; ++x)
        letters += inked[size_t(x)] && !inked[size_t(x) - 1];
    EXPECT_EQ(letters, 5) << "letters apart";
    EXPECT_NEAR(x0, 12, 3) << "text start";
    EXPECT_NEAR(y0, 14, 4) << "text top";
    EXPECT_NEAR(x1 - x0, 84, 8) << "text width";
    EXPECT_NEAR(y1 - y0, 25, 3) << "glyph height";
    EXPECT_LT(white, (x1 - x0) * (y1 - y0) / 2) << "glyphs filled in";
}

// A bare model plays its first clip, looped: two moments differ, one loop later looks the same.
struct Moving {
    const char* name;
    const char* file;
};

void PrintTo(const Moving& m, std::ostream* os) {
    *os << m.name;
}

class AnimatedModels : public ::testing::TestWithParam<Moving> {};

TEST_P(AnimatedModels, MoveAndComeBackOneLoopLater) {
    Scratch tmp(GetParam().name);
    // The clips loop every 2 s: frames 61 and 181 show the same moment, frame 91 another.
    std::string model = std::string(VT_FIXTURES_DIR) + "/" + GetParam().file;
    Outcome r =
        Vitrine("'" + model + "' --headless --size 320x240 --frames 181 --screenshot-at 61:" + tmp("a.png") +
                " --screenshot-at 91:" + tmp("b.png") + " --screenshot-at 181:" + tmp("c.png"));
    ASSERT_EQ(r.code, 0) << r.output;
    Png a(tmp("a.png")), b(tmp("b.png")), c(tmp("c.png"));
    ASSERT_TRUE(a.ok() && b.ok() && c.ok());
    // The upper half, where the bar's tip swings and the cube's top grows, away from the ground
    // and its shadow (which follow the bounds).
    auto upper = [](const Png& x, const Png& y) {
        double sum = 0;
        size_t n = size_t(x.w) * size_t(x.h / 2) * 3;
        for (size_t i = 0; i < n; ++i)
            sum += std::abs(int(x.rgb[i]) - int(y.rgb[i]));
        return sum / double(n);
    };
    EXPECT_GT(upper(a, b), 0.2) << "the model did not move";
    EXPECT_LT(a.MeanDiff(c), 0.05) << "one loop later the model is elsewhere";
    Outcome still =
        Vitrine("'" + model + "' --headless --size 320x240 --anim none --frames 91 --screenshot-at 61:" +
                tmp("d.png") + " --screenshot-at 91:" + tmp("e.png"));
    ASSERT_EQ(still.code, 0) << still.output;
    EXPECT_LT(Png(tmp("d.png")).MeanDiff(Png(tmp("e.png"))), 0.05) << "--anim none still moves";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AnimatedModels,
                         ::testing::Values(Moving{"SkinnedBar", "bar_skinned.glb"},
                                           Moving{"MorphCube", "cube_morph.glb"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnimatedModels, AnUnknownClipIsAUsageErrorNamingTheClips) {
    Outcome r = Vitrine("'" + std::string(VT_FIXTURES_DIR) + "/bar_skinned.glb' --headless --anim Wave");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_NE(r.output.find("'Wave'"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Bend"), std::string::npos) << r.output;
}

TEST(BareModels, ShowTheirTextsWhereverTheViewerStarts) {
    Scratch tmp("elsewhere");
    // Started from a folder that holds no scenes: the presentation's labels still find their table.
    Outcome r = Vitrine("'" + std::string(VT_FIXTURES_DIR) + "/bar_skinned.glb' --headless --frames 2",
                        "cd '" + tmp("") + "' &&");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("[warning]"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
}

struct Refused {
    const char* name;
    const char* args; // after the program; {dir} is the scratch folder
    const char* env;
    int code;
    const char* says;
};

void PrintTo(const Refused& r, std::ostream* os) {
    *os << r.name;
}

class RefusedRuns : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedRuns, ExitWithOneLineAndNoOutput) {
    const Refused& f = GetParam();
    Scratch tmp(f.name);
    std::string args = f.args;
    for (size_t at; (at = args.find("{dir}")) != std::string::npos;)
        args.replace(at, 5, tmp(""));
    for (size_t at; (at = args.find("{scene}")) != std::string::npos;)
        args.replace(at, 7, std::string(VT_SCENES_DIR) + "/orbit_showroom.json");
    Outcome r = Vitrine(args, f.env);
    EXPECT_EQ(r.code, f.code) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_NE(r.output.find(f.says), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(tmp("x.png")));
}

const Refused kRefused[] = {
    {"ScreenshotPastTheLastFrame", "--headless --frames 3 --screenshot-at 5:{dir}x.png", "", 2,
     "past the last frame (3)"},
    {"ScreenshotPastTheDefaultFrames", "--headless --screenshot-at 5:{dir}x.png", "", 2,
     "past the last frame (1)"},
    {"NoRenderScreenshot", "{scene} --no-render --screenshot {dir}x.png", "", 2, "no screenshots"},
    {"NoRenderMissingScript", "{scene} --no-render --input {dir}none.txt", "", 2, "none.txt"},
    // A scene path that is there but is no file says what it is instead.
    {"SceneMissing", "{dir}none.json --no-render", "", 3, "none.json: file not found"},
    {"SceneIsAFolder", "{dir} --no-render", "", 3, "is a directory, not a file"},
    {"SceneIsADevice", "/dev/zero --no-render", "", 3, "/dev/zero: is not a regular file"},
    {"AnimForAScene", "--headless --anim Explode --screenshot {dir}x.png", "", 2, "--anim"},
    {"EnvironmentMissing", "--headless --environment {dir}none.hdr --screenshot {dir}x.png", "", 3,
     "none.hdr"},
    {"EnvironmentNotHdr", "--headless --environment " VT_FIXTURES_DIR "/shape.glb --screenshot {dir}x.png",
     "", 3, "not a Radiance HDR"},
    // Without a display the window library falls back to a driver that shows nothing.
    {"OffscreenDriverIsNoDisplay", "--frames 1", "env SDL_VIDEODRIVER=offscreen", 4, "--headless"},
    {"NoDisplayAtAll", "--frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", 4, "--headless"},
};
INSTANTIATE_TEST_SUITE_P(Cli, RefusedRuns, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Each file that once hung the viewer, crashed it or made it take gigabytes ends within 5 s and
// 1 GB with one line naming the file and the exit code of a content failure.
struct Reproducer {
    const char* file; // in the committed crash corpus
    const char* args; // {file} is its path
    const char* says; // null: it loads, as it should, within the limits
};

TEST(Reproducers, EndWithinFiveSecondsAndOneGigabyteWithOneLine) {
    const Reproducer cases[] = {
        // Loads, its texture left out with a warning, read from the header alone.
        {"gltf/images-sharing-a-truncated-huge-jpeg.gltf", "{file} --headless --screenshot {dir}x.png",
         nullptr},
        {"hdr/truncated-run.hdr", "--headless --environment {file} --screenshot {dir}x.png",
         "more than its 5 bytes of pixel data can hold"},
        {"hdr/empty-run.hdr", "--headless --environment {file} --screenshot {dir}x.png", "is empty"},
        {"hdr/run-past-scanline.hdr", "--headless --environment {file} --screenshot {dir}x.png",
         "runs past its scanline"},
        {"hdr/header-claiming-16384x10900.hdr", "--headless --environment {file} --screenshot {dir}x.png",
         "16384x10900 pixels, more than the"},
        {"gltf/step-channels-past-the-key-budget.gltf", "{file} --headless --screenshot {dir}x.png",
         "past their budget of 10000000"},
        {"gltf/meshopt-views-past-the-geometry-budget.gltf", "{file} --headless --screenshot {dir}x.png",
         "past its budget of 1073741824 bytes"},
        {"gltf/meshopt-views-none-used.gltf", "{file} --headless --screenshot {dir}x.png", nullptr},
        {"gltf/vertex-at-3e38.gltf", "{file} --headless --screenshot {dir}x.png",
         "/accessors/0: mesh 0 primitive 0 POSITION holds 3e+38"},
        {"gltf/morph-targets-past-the-budget.gltf", "{file} --headless --screenshot {dir}x.png",
         "past their budget of 67108864"},
    };
    // Under the sanitizers a run takes 1-2 s alone and several times that on a loaded two-core
    // machine; the hangs these files once caused never end, so the wider limit still catches them.
    const char* limit = kSanitized ? "timeout -s KILL 30" : "timeout -s KILL 5";
    Scratch tmp("reproducers");
    for (const auto& c : cases) {
        std::string file = std::string(VT_CRASHES_DIR) + "/" + c.file, args = c.args;
        for (size_t at; (at = args.find("{file}")) != std::string::npos;)
            args.replace(at, 6, file);
        for (size_t at; (at = args.find("{dir}")) != std::string::npos;)
            args.replace(at, 5, tmp(""));
        Outcome r = Vitrine(args, limit);
        EXPECT_EQ(r.code, c.says ? 3 : 0) << c.file << ": " << r.output;
        if (c.says) {
            EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.file << ": " << r.output;
            EXPECT_NE(r.output.find(file), std::string::npos) << c.file << ": " << r.output;
            EXPECT_NE(r.output.find(c.says), std::string::npos) << c.file << ": " << r.output;
        }
        rusage use{};
        ::getrusage(RUSAGE_CHILDREN, &use);
        EXPECT_LT(use.ru_maxrss, 1024 * 1024)
            << c.file << ": the largest run so far took " << use.ru_maxrss << " KB";
    }
}

// Ten megabytes in one text, drawn every frame: laid out once and clipped to its box, it costs
// what its visible lines cost.
TEST(Reproducers, ATextLongerThanTheScreenDrawsOnlyWhatItsBoxShows) {
    Scratch tmp("longtext");
    std::string words;
    for (int i = 0; i < 2000000; ++i)
        words += "word ";
    std::string scene =
        tmp.Write("long.json", R"({"objects": [
      {"name": "Canvas", "components": [
        {"type": "RectTransform", "settings": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                                               "sizeDelta": [100, 100]}},
        {"type": "Canvas"}],
       "children": [
        {"name": "Text", "components": [
          {"type": "RectTransform", "settings": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                                 "sizeDelta": [300, 60], "anchoredPosition": [10, -10]}},
          {"type": "Text", "settings": {"text": ")" +
                                   words + R"(", "fontSize": 20, "color": [1, 1, 1, 1]}}]}]}]})");
    // Its one layout is the cost: about 1 s optimised, 12 s unoptimised under the sanitizers. The
    // limit leaves room for a loaded two-core machine; the hang it guards against never ends.
    const char* limit = kSanitized ? "timeout -s KILL 60" : "timeout -s KILL 20";
    Outcome r = Vitrine(
        "'" + scene + "' --headless --size 640x360 --frames 30 --screenshot " + tmp("long.png"), limit);
    ASSERT_EQ(r.code, 0) << r.output;
    rusage use{};
    ::getrusage(RUSAGE_CHILDREN, &use);
    // The sanitizers' shadow memory and quarantine roughly double what a run holds.
    const long limitKb = kSanitized ? 2 * 1024 * 1024 : 1024 * 1024;
    EXPECT_LT(use.ru_maxrss, limitKb) << "the largest run so far took " << use.ru_maxrss << " KB";
    Png img(tmp("long.png"));
    ASSERT_TRUE(img.ok());
    int inside = 0, below = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint8_t* p = &img.rgb[(size_t(y) * size_t(img.w) + size_t(x)) * 3];
            bool white = p[0] > 230 && p[1] > 230 && p[2] > 230;
            (y < 72 ? inside : below) += white;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(below, 0);
}

// The logic-only run replays the input script: the orbit turns by itself twenty seconds after the
// last input, so only the run with a drag sees it start.
TEST(NoRender, PlaysTheInputScript) {
    Scratch tmp("norender");
    std::string scene = std::string(VT_SCENES_DIR) + "/orbit_showroom.json";
    std::string script = tmp.Write("drag.txt", "at 0.5 drag 60%,45% -> 70%,45% over 0.3\n");
    Outcome idle = Vitrine("'" + scene + "' --no-render --frames 1320");
    Outcome dragged = Vitrine("'" + scene + "' --no-render --frames 1320 --input " + script);
    ASSERT_EQ(idle.code, 0) << idle.output;
    ASSERT_EQ(dragged.code, 0) << dragged.output;
    EXPECT_EQ(idle.output.find("Auto-rotate started"), std::string::npos) << idle.output;
    EXPECT_NE(dragged.output.find("Auto-rotate started"), std::string::npos) << dragged.output;
}

// A scene names the clip its model's animator plays, and the image that lights it.
TEST(SceneFiles, NameTheirModelsClipAndEnvironment) {
    Scratch tmp("scene_clip");
    fs::copy_file(std::string(VT_FIXTURES_DIR) + "/bar_skinned.glb", tmp("bar.glb"));
    fs::copy_file(std::string(VT_FIXTURES_DIR) + "/sky.hdr", tmp("sky.hdr"));
    const char* scene = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -4], "rotation": [0, 0, 0],
       "components": [{"type": "Camera", "settings": {"fieldOfView": 40}}]},
      {"name": "Product", "model": "bar.glb",
       "components": [{"type": "Animator", "settings": {"states": [{"name": "Bending", "clip": "Bend"}]}}]},
      {"name": "Light", "components": [{"type": "EnvironmentLighting", "settings": {"image": "%s", "background": true}}]}]})";
    char text[1024];
    std::snprintf(text, sizeof text, scene, "sky.hdr");
    std::string path = tmp.Write("scene.json", text);
    Outcome r =
        Vitrine("'" + path + "' --headless --size 320x240 --frames 61 --screenshot-at 1:" + tmp("a.png") +
                " --screenshot-at 61:" + tmp("b.png"));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("Environment " + tmp("sky.hdr")), std::string::npos) << r.output;
    EXPECT_GT(Png(tmp("a.png")).MeanDiff(Png(tmp("b.png"))), 0.2) << "the scene's clip did not play";
    // The sky shows behind the bar: the top of the frame is the image's blue, not the studio's grey.
    Png a(tmp("a.png"));
    const uint8_t* top = &a.rgb[(size_t(5) * size_t(a.w) + 5) * 3];
    EXPECT_GT(int(top[2]) - int(top[0]), 20) << r.output;
    // An image outside the scene's folder is refused.
    std::snprintf(text, sizeof text, scene, "../sky.hdr");
    Outcome outside = Vitrine("'" + tmp.Write("outside.json", text) + "' --headless --size 320x240");
    EXPECT_EQ(outside.code, 3) << outside.output;
    EXPECT_NE(outside.output.find("EnvironmentLighting.image"), std::string::npos) << outside.output;
}

} // namespace

// A person's first steps: a starter product file for a model, opened at once; a second `new`
// into the same folder refuses to write over it unless forced.
TEST(NewProduct, WritesAStarterThatOpensAndRefusesToOverwrite) {
    Scratch s("new");
    std::string model = std::string(VT_FIXTURES_DIR) + "/assembly.glb", dir = s("saw");
    Outcome made = Vitrine("new " + model + " " + dir);
    ASSERT_EQ(made.code, 0) << made.output;
    EXPECT_NE(made.output.find("Open it with: vitrine " + dir + "/assembly.json"), std::string::npos)
        << made.output;
    for (const char* f : {"assembly.json", "strings/assembly.json", "assembly.glb"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(dir) / f)) << f;
    std::ifstream product(dir + "/assembly.json");
    std::string text((std::istreambuf_iterator<char>(product)), {});
    for (const char* part : {"\"Body\"", "\"Node1\"", "\"Node3\"", "\"Grip\"", "\"Fan\""})
        EXPECT_NE(text.find(part), std::string::npos) << part << " is not listed";
    EXPECT_NE(text.find("\"Exploded\""), std::string::npos);

    Outcome shown = Vitrine(dir + "/assembly.json --no-render --frames 10");
    EXPECT_EQ(shown.code, 0) << shown.output;
    EXPECT_EQ(shown.output.find("[warning]"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("0 warnings, 0 errors"), std::string::npos) << shown.output;

    // Named from the folder above it, as the tutorial does.
    Outcome relative = Vitrine("saw/assembly.json --no-render --frames 3", "cd " + s("") + " &&");
    EXPECT_NE(relative.output.find("0 warnings, 0 errors"), std::string::npos) << relative.output;

    Outcome again = Vitrine("new " + model + " " + dir);
    EXPECT_EQ(again.code, 3);
    EXPECT_NE(again.output.find("exists; nothing was written (--force writes over it)"), std::string::npos)
        << again.output;
    EXPECT_EQ(Vitrine("new " + model + " " + dir + " --force").code, 0);
    EXPECT_EQ(Vitrine("new " + model).code, 2);
}

// `check` reads without rendering and lists every problem of every file, one a line.
TEST(CheckFiles, EveryProblemIsALineAndTheShippedScenesHaveNone) {
    std::string scenes;
    for (const auto& e : fs::directory_iterator(VT_SCENES_DIR))
        if (e.path().extension() == ".json") scenes += " " + e.path().string();
    for (const auto& e : fs::directory_iterator(std::string(VT_SCENES_DIR) + "/strings"))
        scenes += " " + e.path().string();
    Outcome ok = Vitrine("check" + scenes);
    EXPECT_EQ(ok.code, 0) << ok.output;

    Scratch s("check");
    fs::copy_file(std::string(VT_FIXTURES_DIR) + "/assembly.glb", s("assembly.glb"));
    std::string product = s.Write("p.json", R"({"model": "assembly.glb", "title": "A",
        "parts": [{"node": "Lid"}], "modes": ["Airflow"], "quality": "Best"})");
    std::string table = s.Write("t.json", R"({"locales": ["en"], "entries": {"a": "not by language"}})");
    Outcome bad = Vitrine("check " + product + " " + table);
    EXPECT_EQ(bad.code, 3);
    for (std::string line :
         {product + ": /parts/0/node: the model has no node 'Lid'",
          product + ": /modes/0: the mode Airflow needs", product + ": /quality: expected", table + ": "})
        EXPECT_NE(bad.output.find(line), std::string::npos) << line << "\n" << bad.output;
    EXPECT_EQ(std::count(bad.output.begin(), bad.output.end(), '\n'), 4) << bad.output;
}

// `expand` prints what a product file becomes: the scene and its texts, as JSON; anything else is
// refused with one line.
TEST(ExpandFiles, AProductFilePrintsItsSceneAndTextsAndOthersAreRefused) {
    Outcome ok = Vitrine("expand " + std::string(VT_SCENES_DIR) + "/showroom.json");
    ASSERT_EQ(ok.code, 0) << ok.output;
    nlohmann::json doc = nlohmann::json::parse(ok.output, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << ok.output;
    std::string names;
    for (const auto& o : doc["scene"]["objects"])
        names += o.value("name", "") + " ";
    for (const char* name : {"Product ", "Views ", "FlightRig ", "Canvas "})
        EXPECT_NE(names.find(name), std::string::npos) << name << "in " << names;
    EXPECT_EQ(doc["strings"]["entries"]["part.base"]["de"].get<std::string>().rfind("Sockel", 0), 0u);

    Outcome scene = Vitrine("expand " + std::string(VT_SCENES_DIR) + "/orbit_showroom.json");
    EXPECT_EQ(scene.code, 3);
    EXPECT_EQ(std::count(scene.output.begin(), scene.output.end(), '\n'), 1) << scene.output;
    EXPECT_EQ(Vitrine("expand").code, 2);
}

// A presentation starts in the view, mode and language asked for; names it lacks are one warning
// each and it starts as it would.
TEST(StartOptions, ViewModeAndLanguageOrOneWarningEach) {
    Scratch s("start");
    fs::copy_file(std::string(VT_FIXTURES_DIR) + "/assembly.glb", s("assembly.glb"));
    std::string product = s.Write("p.json", R"({"model": "assembly.glb", "languages": ["en", "de"],
        "title": {"en": "Box", "de": "Kiste"}})");
    Outcome ok = Vitrine(product + " --no-render --frames 2 --view Side --mode Exploded --lang de");
    EXPECT_EQ(ok.code, 0) << ok.output;
    EXPECT_NE(ok.output.find("0 warnings, 0 errors"), std::string::npos) << ok.output;
    Outcome bad = Vitrine(product + " --no-render --frames 2 --view Back --mode Airflow --lang fr");
    EXPECT_EQ(bad.code, 0) << bad.output;
    for (const char* line : {"--view: ", "has no view 'Back'; it starts in its first view",
                             "offers no mode Airflow; it starts in its default mode", "has no language 'fr'"})
        EXPECT_NE(bad.output.find(line), std::string::npos) << line << "\n" << bad.output;
    EXPECT_EQ(Vitrine(product + " --no-render --mode Sideways").code, 2);
}

namespace {

// Every file below `dir`, relative to it.
std::set<std::string> FilesIn(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out.insert(e.path().lexically_relative(dir).generic_string());
    return out;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Gunzip(const std::string& packed) {
    z_stream z{};
    inflateInit2(&z, 15 + 16);
    std::string out(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

} // namespace

// A starter product published: the page, the product file and exactly what it references, each
// with its compressed copies, and the embed snippet; publishing again writes over its own files
// only, and a product that reaches outside its folder is refused.
TEST(Publish, WritesThePageAndExactlyTheProductsFiles) {
    Scratch s("publish");
    ASSERT_EQ(Vitrine("new " + std::string(VT_FIXTURES_DIR) + "/assembly.glb " + s("product")).code, 0);
    fs::create_directories(s("page/fonts"));
    for (const char* f :
         {"index.html", "vitrine-view.js", "vitrine.js", "vitrine.wasm", "vitrine.data", "fonts/a.chars"})
        s.Write(std::string("page/") + f, std::string("page file ") + f + std::string(200, 'x'));
    s.Write("product/notes.txt", "not referenced");
    std::string out = s("out"),
                publish = "publish " + s("product/assembly.json") + " " + out + " --page " + s("page");

    Outcome done = Vitrine(publish);
    ASSERT_EQ(done.code, 0) << done.output;
    EXPECT_NE(done.output.find("<script type=\"module\" src=\"vitrine-view.js\"></script>\n"
                               "<vitrine-view src=\"assembly.json\"></vitrine-view>\n"),
              std::string::npos)
        << done.output;
    std::set<std::string> want = {".vitrine-published"};
    for (const char* f : {"index.html", "vitrine-view.js", "vitrine.js", "vitrine.wasm", "vitrine.data",
                          "fonts/a.chars", "assembly.json", "strings/assembly.json", "assembly.glb"}) {
        want.insert(f);
        want.insert(std::string(f) + ".gz");
#ifdef VT_HAVE_BROTLI
        want.insert(std::string(f) + ".br");
#endif
    }
    EXPECT_EQ(FilesIn(out), want);
    for (const char* f : {"assembly.json", "assembly.glb", "fonts/a.chars"}) {
        std::string original = Slurp(fs::path(out) / f);
        EXPECT_FALSE(original.empty()) << f;
        EXPECT_EQ(Gunzip(Slurp(fs::path(out) / (std::string(f) + ".gz"))), original) << f;
    }
    EXPECT_EQ(Slurp(fs::path(out) / "assembly.glb"), Slurp(s("product/assembly.glb")));
    EXPECT_EQ(Vitrine(publish).code, 0) << "its own files are written over";

    struct Case {
        const char* what;
        std::function<void()> plant;
        std::string reason;
    } cases[] = {
        {"a file it did not write",
         [&] {
             s.Write("out/strings/assembly.json", "mine");
             fs::remove(s("out/.vitrine-published"));
         },
         " exists and was not published here; nothing was written (--force writes "
         "over it)"},
        {"a model outside the product's folder",
         [&] {
             s.Write("secret.glb", "outside");
             fs::create_symlink(s("secret.glb"), s("product/link.glb"));
             std::string p = Slurp(s("product/assembly.json"));
             p.replace(p.find("\"assembly.glb\""), 14, "\"link.glb\"");
             s.Write("product/assembly.json", p);
         },
         "/model: "},
        {"no built page", [&] { fs::remove(s("page/vitrine.wasm")); },
         "no built page (vitrine.wasm is missing)"},
    };
    for (const auto& c : cases) {
        c.plant();
        std::set<std::string> before = FilesIn(out);
        Outcome refused = Vitrine(publish);
        EXPECT_EQ(refused.code, 3) << c.what;
        EXPECT_NE(refused.output.find(c.reason), std::string::npos) << c.what << ": " << refused.output;
        EXPECT_EQ(FilesIn(out), before) << c.what;
        EXPECT_FALSE(fs::exists(fs::path(out) / "link.glb")) << c.what;
    }
    EXPECT_EQ(Slurp(fs::path(out) / "strings/assembly.json"), "mine");
}

#include "options.hpp"

#include "engine/content/content.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace vt::app {
namespace {

bool ParseInt(std::string_view s, long long min, long long max, long long& out) {
    if (s.empty()) return false;
    std::string str(s);
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(str.c_str(), &end, 10);
    if (errno || *end || v < min || v > max) return false;
    out = v;
    return true;
}

bool ParseFloat(std::string_view s, float& out) {
    std::string str(s);
    char* end = nullptr;
    float v = std::strtof(str.c_str(), &end);
    if (str.empty() || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

} // namespace

const char* UsageText() {
    return "usage: vitrine [scene.json | product.json | model.glb | model.gltf] [options]\n"
           "       vitrine new MODEL.glb DIR [--force]    a starter product file for a model\n"
           "       vitrine publish PRODUCT.json OUT --page DIR [--force] [--base URL]\n"
           "                                              a folder for any static web server\n"
           "       vitrine check FILE...                  every problem of scenes, products, string tables\n"
           "       vitrine expand PRODUCT.json            the scene objects and texts a product file makes\n"
           "       vitrine --schema scene|product|strings the JSON Schema of each\n"
           "\n"
           "Shows a product presentation in a window, renders it headless to PNG, or runs its logic only.\n"
           "Without a scene or model it shows the sample product in the showroom.\n"
           "\n"
           "  --headless              render without a window or display (EGL, software)\n"
           "  --no-render             run the scene's logic only and print its log\n"
           "  --frames N              stop after N frames (default: until quit in a window, 1 headless or\n"
           "                          to the end of the input script, 300 with --no-render)\n"
           "  --dt S                  fixed frame time in seconds (default: measured in a window, at most\n"
           "                          0.1 s; 1/60 otherwise; 0 pauses time)\n"
           "  --size WxH              screen size in pixels (default 1280x720)\n"
           "  --screenshot PATH       write a PNG after the last frame\n"
           "  --screenshot-at F:PATH  write a PNG after frame F (repeatable)\n"
           "  --input SCRIPT          replay a timed input script\n"
           "  --seed S                seed the random generator\n"
           "  --model PATH            same as giving a model file: a presentation built around it\n"
           "  --environment FILE.hdr  light the scene with an equirectangular Radiance HDR image\n"
           "  --show-environment      show that image as the background too\n"
           "  --studio-lights         keep the studio's key, fill and rim lights under that image\n"
           "  --anim NAME|none        the clip a model plays, looped (default: its first clip)\n"
           "  --view NAME             start in the named view\n"
           "  --mode NAME             start in a mode (Default, Exploded, XRay, Airflow), its animation\n"
           "                          run to the end\n"
           "  --variant NAME          start in a material variant of the product\n"
           "  --lang CODE             start in a language, such as en\n"
           "  --watch                 reload the scene or product file, its string tables and model\n"
           "                          when they change, keeping the language, modes and view\n"
           "  --gizmos                draw the gizmo pass (camera frustums, rig paths) over the scene\n"
           "  --debug                 show the developers' overlays from the start (F1 switches them)\n"
           "  --frame-times PATH      write each frame's time in milliseconds (GL work finished), one a "
           "line\n"
           "  --allow-path DIR        let scenes and models name files under DIR too (repeatable)\n"
           "  --help                  show this text\n"
           "\n"
           "exit codes: 0 ok, 2 bad command line, 3 scene or model failed to load, 4 no display for a\n"
           "window, 5 graphics or screenshot failure\n";
}

bool ParseOptions(int argc, const char* const* argv, Options& o, std::string& error, OptionSet set) {
    const bool page = set == OptionSet::Page;
    bool modeSet = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless" || a == "--no-render") {
            RunMode m = a == "--headless" ? RunMode::Headless : RunMode::NoRender;
            if (modeSet && o.mode != m) {
                error = "--headless and --no-render exclude each other";
                return false;
            }
            o.mode = m;
            modeSet = true;
        } else if (a == "--frames") {
            long long n;
            if (!value(v)) return false;
            if (!ParseInt(v, 0, 100000000, n)) {
                error = "--frames needs a whole number from 0, got '" + std::string(v) + "'";
                return false;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--dt") {
            if (!value(v)) return false;
            o.dtGiven = true;
            if (!ParseFloat(v, o.dt) || o.dt < 0 || o.dt > 10) {
                error = "--dt needs a number of seconds from 0 to 10, got '" + std::string(v) + "'";
                return false;
            }
        } else if (a == "--size") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            long long w, h;
            if (x == std::string_view::npos || !ParseInt(v.substr(0, x), 16, 16384, w) ||
                !ParseInt(v.substr(x + 1), 16, 16384, h)) {
                error = "--size needs WIDTHxHEIGHT from 16 to 16384, got '" + std::string(v) + "'";
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            o.screenshot = v;
        } else if (a == "--screenshot-at") {
            if (!value(v)) return false;
            size_t c = v.find(':');
            long long f;
            if (c == std::string_view::npos || !ParseInt(v.substr(0, c), 1, 100000000, f) ||
                c + 1 >= v.size()) {
                error = "--screenshot-at needs FRAME:PATH with a frame from 1, got '" + std::string(v) + "'";
                return false;
            }
            o.screenshotsAt.emplace_back(static_cast<int>(f), std::string(v.substr(c + 1)));
        } else if (a == "--input") {
            if (!value(v)) return false;
            o.inputScript = v;
        } else if (a == "--frame-times") {
            if (!value(v)) return false;
            o.frameTimes = v;
        } else if (a == "--allow-path") {
            if (!value(v)) return false;
            std::error_code ec;
            if (!std::filesystem::is_directory(std::string(v), ec)) {
                error = "--allow-path needs a folder, got '" + std::string(v) + "'";
                return false;
            }
            o.allowPaths.emplace_back(v);
        } else if (a == "--environment") {
            if (!value(v)) return false;
            o.environment = v;
        } else if (a == "--show-environment") {
            o.showEnvironment = true;
        } else if (a == "--studio-lights") {
            o.studioLights = true;
        } else if (a == "--anim") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--anim needs a clip name or 'none'";
                return false;
            }
            o.anim = v;
        } else if (page && a == "--canvas") {
            if (!value(v)) return false;
            o.canvas = v;
        } else if (a == "--view" || a == "--mode" || a == "--lang" || a == "--variant") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = std::string(a) + " needs a name";
                return false;
            }
            if (a == "--mode" && v != "Default" && v != "Exploded" && v != "XRay" && v != "Airflow") {
                error = "--mode needs Default, Exploded, XRay or Airflow, got '" + std::string(v) + "'";
                return false;
            }
            (a == "--view"      ? o.startView
             : a == "--mode"    ? o.startMode
             : a == "--variant" ? o.startVariant
                                : o.language) = v;
        } else if (page && a == "--no-auto-rotate") {
            o.autoRotate = false;
        } else if (page && a == "--whole-page") {
            o.wholePage = true;
        } else if (page && a == "--controls") {
            if (!value(v)) return false;
            if (v != "all" && v != "views" && v != "none") {
                error = "controls takes all, views or none, got '" + Excerpt(v, 160) + "'";
                return false;
            }
            o.controls = v;
        } else if (page && a == "--shown-folder") {
            if (!value(v)) return false;
            o.shownFolder = std::string(v);
        } else if (page && a == "--hold") {
            long long n;
            if (!value(v)) return false;
            if (!ParseInt(v, -1, 100000000, n)) {
                error = "--hold needs a whole number of frames from -1, got '" + std::string(v) + "'";
                return false;
            }
            o.holdAt = static_cast<int>(n);
        } else if (a == "--watch") {
            o.watch = true;
        } else if (a == "--gizmos") {
            o.gizmos = true;
        } else if (a == "--debug") {
            o.debug = true;
        } else if (a == "--model") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--model needs a path, got ''";
                return false;
            }
            if (!o.input.empty()) {
                error = "more than one scene or model given: '" + o.input + "' and '" + std::string(v) + "'";
                return false;
            }
            o.input = v;
        } else if (a == "--seed") {
            long long s;
            if (!value(v)) return false;
            if (!ParseInt(v, 0, (1LL << 62), s)) {
                error = "--seed needs a whole number from 0, got '" + std::string(v) + "'";
                return false;
            }
            o.seed = static_cast<uint64_t>(s);
        } else if (a.empty()) {
            error = "empty scene or model path";
            return false;
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option '" + std::string(a) + "' (see --help)";
            return false;
        } else if (o.input.empty()) {
            o.input = a;
        } else {
            error = "more than one scene or model given: '" + o.input + "' and '" + std::string(a) + "'";
            return false;
        }
    }
    if (o.frames >= 0) return CheckScreenshotFrames(o, o.frames, error);
    return true;
}

bool CheckScreenshotFrames(const Options& o, int frames, std::string& error) {
    for (const auto& [at, path] : o.screenshotsAt)
        if (at > frames) {
            error = "--screenshot-at " + std::to_string(at) + ":" + path + " is past the last frame (" +
                    std::to_string(frames) + ")";
            return false;
        }
    return true;
}

} // namespace vt::app

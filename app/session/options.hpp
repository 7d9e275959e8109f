#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vt::app {

enum class RunMode { Window, Headless, NoRender };

struct Options {
    std::string input; // scene file (.json) or model (.glb, .gltf)
    RunMode mode = RunMode::Window;
    int frames = -1; // -1: until quit (window), or the mode's default
    float dt = 1.0f / 60.0f;
    bool dtGiven = false; // windows run on the measured frame time unless --dt is given
    int width = 1280, height = 720;
    std::string screenshot;                                 // written after the last frame
    std::vector<std::pair<int, std::string>> screenshotsAt; // frame number (1-based), path
    std::string inputScript;
    std::optional<uint64_t> seed;
    // Clip a bare model plays, looped: empty for its first clip, "none" for no clip.
    std::string anim;
    std::string environment;      // Radiance HDR image lighting the scene in place of the studio
    bool showEnvironment = false; // and shown as the background
    bool studioLights = false;    // the studio's lights stay on under it
    // The view and mode a presentation starts in, the mode's animation run to its end.
    std::string startView, startMode, startVariant;
    std::string language;                // the language it starts in
    bool watch = false;                  // reload what is shown when its files change
    bool gizmos = false;                 // draw the gizmo pass over the scene
    bool debug = false;                  // the developers' overlays on from the start
    std::string frameTimes;              // per-frame milliseconds, one a line, for benchmarks
    std::vector<std::string> allowPaths; // folders content may name besides its own
    bool help = false;
    // The page's only (OptionSet::Page): the canvas's CSS selector and a frame count to hold at
    // (tests step frame by frame; -1 runs on).
    std::string canvas = "#canvas";
    int holdAt = -1;
    bool autoRotate = true;       // false: the presentation never turns by itself
    bool wholePage = false;       // the viewer is all the page shows: keys from the window, focus or not
    std::string controls = "all"; // the screen UI a page shows: "all", "views" (the view bar) or "none"
    // How the page's people know the input's folder (its address as the page named it): messages
    // shown over the picture name its files so, not by where the viewer keeps them.
    std::optional<std::string> shownFolder;
    // Set by the host, not the command line: with --watch, the camera's debug panel and its
    // capture button. A window's; the page keeps its screen UI clear and captures by key.
    bool editPanel = true;
};

// The command line's options, or those and the page's parameters.
enum class OptionSet { CommandLine, Page };

// Exit codes of the command line.
enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 2,       // bad command line
    kExitLoadFailed = 3,  // scene or model could not be loaded
    kExitNoDisplay = 4,   // a window was asked for without a display
    kExitRenderFailed = 5 // graphics could not start or a screenshot could not be written
};

// Parses argv; false with a one-line reason on bad input.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error,
                  OptionSet set = OptionSet::CommandLine);
const char* UsageText();
// False with the reason when a --screenshot-at frame comes after the last of `frames`.
bool CheckScreenshotFrames(const Options& o, int frames, std::string& error);

} // namespace vt::app

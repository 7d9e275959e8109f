#pragma once
// One viewer: the world, the renderer, the screen UI and debug pass, and the input script. The
// platform layers (window, headless, browser) own the loop and call it: Load, Start, then Frame
// once per displayed frame with the input of the frame fed into input() beforehand, then Stop.
#include "app/session/model_library.hpp"
#include "app/session/options.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vt {
class World;
class Input;
class SceneObject;
} // namespace vt

namespace vt::render {
struct ModelAssets;
struct Bounds;
struct Lighting;
class Renderer;
} // namespace vt::render

namespace vt::app {

class Viewer {
  public:
    Viewer();
    ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // Reads the input script and loads the scene or model of `o`; needs no graphics. Returns an
    // exit code.
    int Load(const Options& o);
    // Makes the renderer's and the overlay's GL objects in the current context; needs nothing
    // loaded. Start does it unless it was done before: a platform whose GL runs beside the program
    // (the browser's GPU process) calls it before Load, so that the shaders compile while the
    // content loads. Returns an exit code.
    int StartGraphics(const char* platform);
    // Starts drawing in the current GL context; `platform` names it in the log. Returns an exit
    // code.
    int Start(const char* platform);
    // The GL context was lost and a new one is current: makes the GL objects again (textures
    // read again from their files) and carries on with the same world. Returns an exit code.
    int RestoreGraphics();
    // Where the platform's events go between frames.
    Input& input();
    // Steps the world by `dt` seconds and renders one frame at the drawable size. False when a
    // screenshot of this frame could not be written.
    bool Frame(float dt, int width, int height);
    // Shows the finished frame in the platform's default framebuffer.
    void Present(int width, int height);
    // After a frame is shown: -1 while anything moves or is about to (a routine or animation
    // running, a particle alive, a finger or button held, the view settling or not yet drawn at
    // full quality); otherwise the seconds until the scene's next timer (infinity: none). A host
    // at rest draws nothing until input, a resize, a call of its own or that time, then calls
    // Resume. This is the one policy of every host that can wait.
    double RestSeconds() const;
    // Goes on after `secondsAtRest` without frames: the clocks skip them.
    void Resume(double secondsAtRest);
    void RequestQuit();
    bool quitRequested() const;
    // The file on screen, as a window's title names it: the model given, or the scene now shown.
    std::string ShownFile() const;
    // The view entry the capture key took since the last call, for the clipboard; empty if none.
    std::string TakeCapturedView();
    // With --watch, why the last reload failed (shown over the picture); empty when it loaded.
    const std::string& WatchError() const;
    // With --watch, the host has rewritten `path`, one of the presentation's files: it is reloaded
    // on the next frame, whatever the file's time says.
    void ContentChanged(const std::string& path);
    // Frames the run makes (FramesToRun): INT_MAX in a window until quit.
    int FramesToRun() const;
    // Writes the final screenshot, reports GL errors and the frame statistics, and quits the
    // world. Returns an exit code.
    int Stop();

    World& world();
    render::Renderer& renderer();

  private:
    struct State;
    std::unique_ptr<State> s_;
};

// A presentation around any model: the orbit showroom's views, the default one a three-quarter
// view framed from the model's rest bounds for a frame of `aspect`, kept wide enough for the
// `motion` bounds of what `clip` (if any, played looped) moves through.
// Lights the scene with the environment image that the command line or the scene's
// EnvironmentLighting names (paths in a scene stay in `sceneDir`'s tree), if any. Returns an exit
// code.
int ApplyEnvironment(World& world, const Options& o, const std::string& sceneDir, render::Lighting& lighting);

nlohmann::json ModelPresentation(const std::string& templatePath, const std::string& modelPath,
                                 const render::Bounds& bounds, float aspect, const std::string& clip,
                                 const render::Bounds& motion);

} // namespace vt::app

#include "viewer.hpp"

#include "Scripts/MRig/CameraController.hpp"
#include "app/model/assets.hpp"
#include "app/platform/context.hpp"
#include "app/platform/gl.hpp"
#include "app/platform/png.hpp"
#include "app/render/quality.hpp"
#include "app/render/renderer.hpp"
#include "app/render/scene_meshes.hpp"
#include "app/render/scene_sprites.hpp"
#include "app/session/console_log.hpp"
#include "app/session/frame_step.hpp"
#include "app/session/input_script.hpp"
#include "app/session/start_scene.hpp"
#include "app/session/start_state.hpp"
#include "app/session/view_capture.hpp"
#include "app/session/watch.hpp"
#include "components.hpp"
#include "debug_ui.hpp"
#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/debug/debug_draw.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"
#include "gizmo_lines.hpp"
#include "overlay.hpp"
#include "screen_ui.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <utility>

namespace fs = std::filesystem;

namespace vt::app {

namespace {

using Clock = std::chrono::steady_clock;

bool IsModelPath(const std::string& p) {
    std::string ext = fs::path(p).extension().string();
    // Lowercased so that "A.GLB" also counts as a model; whatever fails this test is loaded as a
    // scene file.
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".glb" || ext == ".gltf";
}

// Reads the renderer's current image into the caller's buffer, which is reused between shots. A
// failed write is logged and returned as false, so the run can go on and still end with a failing
// exit code.
bool Screenshot(render::Renderer& r, std::vector<uint8_t>& pixels, const std::string& path) {
    r.ReadPixels(pixels);
    std::string error;
    if (!platform::WritePng(path, r.Width(), r.Height(), pixels, error)) {
        Log::Error("screenshot " + path + ": " + error);
        return false;
    }
    Log::Info("Wrote " + path + " (" + std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + ")");
    return true;
}

// Frames after the first, which holds the start-up.
bool WriteFrameTimes(const std::string& path, const std::vector<float>& ms) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (float v : ms)
        std::fprintf(f, "%.3f\n", double(v));
    return std::fclose(f) == 0;
}

} // namespace

// Members in construction order: the log first (it reports everything after it), the world
// before what installs itself into it.
struct Viewer::State {
    Clock::time_point t0 = Clock::now();
    ConsoleLog console;
    Options options;
    InputScript script;
    World world;
    ModelLibrary models;
    Overlay overlay;
    ScreenUiPainter screenUi;
    DebugUi debugUi;
    render::Renderer renderer;
    render::Lighting lighting;
    std::vector<std::string> spriteDirs;
    std::vector<uint8_t> pixels;
    bool graphics = false, started = false, failed = false, warnedNoCamera = false;
    int frame = 0;
    double firstFrameMs = -1;
    Clock::time_point tLoop, tFrame;
    std::vector<float> frameMs;               // with --frame-times
    ContentWatch watch;                       // with --watch
    std::string capturedView;                 // the last view the capture key took, for the host's clipboard
    std::vector<const MeshRenderer*> batched; // mesh renderers a static batch drew this frame

    int maxSamples = 4;
    uint64_t uiKey = 0;
    bool uiSame = false; // the screen UI and debug pass drew what they drew the frame before

    int LoadContent();
    void Render(float dt);
    void DrawOverlay(unsigned framebuffer);
    void DrawWatchError();
    bool ScreenshotAfter(int frameNumber) const;
};

Viewer::Viewer() : s_(std::make_unique<State>()) {}
Viewer::~Viewer() = default;

Input& Viewer::input() {
    return s_->world.input;
}
World& Viewer::world() {
    return s_->world;
}
render::Renderer& Viewer::renderer() {
    return s_->renderer;
}
double Viewer::RestSeconds() const {
    const State& s = *s_;
    if (!s.started || s.frame < 2 || !s.uiSame || !s.renderer.Settled() || s.world.quitRequested()) return -1;
    // A script plays input in frames yet to come.
    if (s.script.LastFrame(s.options.dt) >= s.frame) return -1;
    const Input& in = s.world.input;
    if (in.rawTouchCount() > 0) return -1;
    if (const MouseState* m = in.mouse(); m && (m->leftHeld || m->rightHeld || m->middleHeld)) return -1;
    bool particles = false;
    s.world.ForEach<ParticleEmitter>(
        [&](ParticleEmitter* e) { particles |= e->enabled() && e->isPlaying(); });
    if (particles) return -1;
    double due = s.world.SecondsUntilDue();
    if (due <= 0) return -1;
    float scale = s.world.time.timeScale;
    return std::isfinite(due) && scale > 0 ? due / double(scale) : std::numeric_limits<double>::infinity();
}

void Viewer::Resume(double secondsAtRest) {
    s_->world.AdvanceClock(secondsAtRest);
}

void Viewer::RequestQuit() {
    s_->world.RequestQuit();
}
bool Viewer::quitRequested() const {
    return s_->world.quitRequested();
}
std::string Viewer::ShownFile() const {
    namespace fs = std::filesystem;
    const World& w = s_->world;
    if (IsModelPath(s_->options.input)) return fs::path(s_->options.input).filename().string();
    int i = w.activeSceneIndex();
    if (i >= 0 && size_t(i) < w.buildScenes.size())
        return fs::path(w.buildScenes[size_t(i)].path).filename().string();
    return fs::path(s_->options.input).filename().string();
}

int Viewer::FramesToRun() const {
    return app::FramesToRun(s_->options, s_->script);
}

int Viewer::Load(const Options& o) {
    State& s = *s_;
    s.options = o;
    RegisterAllComponents();
    if (o.seed) Random::Seed(*o.seed);
    std::string error;
    if (!o.inputScript.empty() && !s.script.Load(o.inputScript, error)) {
        Log::Error(error);
        return kExitUsage;
    }
    // A headless run's length is known now: a screenshot after its end would never be written.
    if (o.mode == RunMode::Headless && o.frames < 0 && !CheckScreenshotFrames(o, FramesToRun(), error)) {
        Log::Error(error);
        return kExitUsage;
    }
    s.world.screenWidth = o.width;
    s.world.screenHeight = o.height;
    s.models.Install(s.world);
    DebugDraw::Install(s.world).SetBackend(&s.debugUi);
    // An image named on the command line is checked before the content, like the other options.
    if (!o.environment.empty())
        if (int code = ApplyEnvironment(s.world, o, "", s.lighting); code != kExitOk) return code;
    int code = s.LoadContent();
    if (code != kExitOk || !o.watch) return code;
    if (o.input.empty() || IsModelPath(o.input))
        Log::Warning(
            "--watch follows a scene or product file given on the command line; this run does not reload");
    else
        s.watch.Start(o);
    return code;
}

// What to show: a scene file, a model in the default presentation, or the showroom (the sample
// product in the default presentation if the showroom scene is not there).
int Viewer::State::LoadContent() {
    std::string error;
    std::string input = options.input;
    if (input.empty()) {
        std::error_code ec;
        std::string showroom = std::string(VITRINE_SCENES_DIR) + "/showroom.json";
        input =
            fs::is_regular_file(showroom, ec) ? showroom : std::string(VITRINE_ASSET_DIR) + "/purifier.glb";
    }
    if (IsModelPath(input)) {
        // A model given on the command line is the user's own, and so is what sits beside it.
        ContentRoots::Allow(fs::path(fs::absolute(models.Resolve(input))).parent_path().string());
        auto assets = models.Get(input, error);
        if (!assets) {
            Log::Error(error);
            return kExitLoadFailed;
        }
        std::vector<render::Pose> poses;
        std::vector<Mat4> nodeWorld;
        render::RestPose(*assets->model, poses);
        render::WorldMatrices(*assets->model, poses, nodeWorld);
        // A bare model plays its first clip, or the one asked for, looped.
        const auto& clips = assets->model->animations;
        std::string clip = options.anim == "none" ? "" : options.anim;
        if (clip.empty() && options.anim.empty() && !clips.empty()) clip = clips.front().name;
        if (!clip.empty() && assets->model->FindAnimation(clip) < 0) {
            std::string names;
            for (const auto& a : clips)
                names += (names.empty() ? "" : ", ") + a.name;
            Log::Error("--anim: " + input + " has no clip named '" + clip + "' (" +
                       (names.empty() ? "it has no clips" : "its clips: " + names) + ")");
            return kExitUsage;
        }
        models.loopClips = true;
        // Framed around every pose the clip moves the nodes through.
        render::Bounds bounds = render::ModelBounds(*assets->model, nodeWorld), motion = bounds;
        if (render::Bounds b = render::AnimationBounds(*assets->model, assets->model->FindAnimation(clip));
            b.valid)
            motion.Add(b.min), motion.Add(b.max);
        std::string tmpl = std::string(VITRINE_SCENES_DIR) + "/orbit_showroom.json";
        // The template's texts, wherever the viewer was started from.
        LocalizationSystem::Instance().SetStringsDirectory(std::string(VITRINE_SCENES_DIR) + "/strings");
        nlohmann::json scene = ModelPresentation(tmpl, models.Resolve(input), bounds,
                                                 float(options.width) / float(options.height), clip, motion);
        if (!LoadSceneJson(world, scene, tmpl, true)) return kExitLoadFailed;
        world.buildScenes.insert(world.buildScenes.begin(), {fs::path(input).stem().string(), tmpl});
        world.SetActiveSceneIndex(0);
        Log::Info("Presenting model " + models.Resolve(input));
    } else {
        if (!options.anim.empty()) {
            Log::Error("--anim picks the clip of a model file; a scene's animators choose its clips");
            return kExitUsage;
        }
        Options so = options;
        so.input = input;
        int code = LoadStartScene(world, so, models);
        if (code != kExitOk) return code;
    }

    std::string sceneDir;
    if (!world.buildScenes.empty() && world.activeSceneIndex() >= 0 &&
        size_t(world.activeSceneIndex()) < world.buildScenes.size())
        sceneDir = fs::path(world.buildScenes[size_t(world.activeSceneIndex())].path).parent_path().string();
    if (options.environment.empty())
        if (int code = ApplyEnvironment(world, options, sceneDir, lighting); code != kExitOk) return code;

    // Sprites sit next to the scene, or among the shared scenes and generated assets.
    spriteDirs.clear();
    if (!world.buildScenes.empty() && world.activeSceneIndex() >= 0 &&
        size_t(world.activeSceneIndex()) < world.buildScenes.size())
        spriteDirs.push_back(
            fs::path(world.buildScenes[size_t(world.activeSceneIndex())].path).parent_path().string());
    spriteDirs.push_back(VITRINE_SCENES_DIR);
    spriteDirs.push_back(VITRINE_ASSET_DIR);
    return kExitOk;
}

int Viewer::StartGraphics(const char* platform) {
    State& s = *s_;
    if (s.graphics) return kExitOk;
    std::string error;
    if (!s.renderer.Init(error)) {
        Log::Error("renderer: " + error);
        return kExitRenderFailed;
    }
    Log::Info(std::string(platform) + " rendering on " + platform::DescribeCurrentContext());
    if (!s.overlay.Init(error)) {
        Log::Error("debug interface: " + error);
        return kExitRenderFailed;
    }
    s.graphics = true;
    return kExitOk;
}

int Viewer::Start(const char* platform) {
    State& s = *s_;
    if (int code = StartGraphics(platform); code != kExitOk) return code;
    s.pixels.reserve(size_t(s.options.width) * size_t(s.options.height) * 4);
    if (!s.options.frameTimes.empty()) s.frameMs.reserve(size_t(1) << 20);
    glGetIntegerv(GL_MAX_SAMPLES, &s.maxSamples);
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    render::FitQualityLevels(s.world.qualityLevels, s.maxSamples, maxTexture);
    s.started = true;
    s.tLoop = Clock::now();
    return kExitOk;
}

int Viewer::RestoreGraphics() {
    State& s = *s_;
    // Every old name is deleted before a new one is made, so none can name a new object.
    s.overlay.ContextLost();
    s.screenUi.ContextLost();
    s.renderer.ContextLost();
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    } // deleting names the new context never had
    std::string error;
    if (!s.models.RefillTextures(error)) {
        Log::Error(error);
        return kExitLoadFailed;
    }
    if (!s.renderer.Init(error)) {
        Log::Error("renderer: " + error);
        return kExitRenderFailed;
    }
    if (!s.overlay.Init(error)) {
        Log::Error("debug interface: " + error);
        return kExitRenderFailed;
    }
    Log::Info("rendering again on " + platform::DescribeCurrentContext());
    return kExitOk;
}

bool Viewer::Frame(float dt, int width, int height) {
    State& s = *s_;
    // Six frames apart, a tenth of a second at 60 frames a second.
    if (s.options.watch && (s.frame % 6 == 5 || s.watch.marked()) && s.watch.Changed())
        s.watch.Reload(s.world, s.options, s.models);
    StepWorld(s.world, s.models, s.script, dt, width, height);
    // Editing in a window, the camera's debug panel is the place of its capture button.
    if (s.options.watch && s.options.editPanel)
        if (CameraController* c = CameraController::Instance()) {
            c->captureButton = true;
            c->drawDebugUi |= s.options.mode == RunMode::Window;
        }
    if (std::string view = CaptureViewOnKey(s.world); !view.empty()) s.capturedView = std::move(view);
    if (s.frame == 0) ApplyStartState(s.world, s.options);
    // A frame that will be kept as a picture is drawn at full quality even while it moves.
    if (s.ScreenshotAfter(s.frame + 1)) s.renderer.RequestFullQuality();
    s.Render(dt);
    if (s.firstFrameMs < 0) {
        glFinish();
        s.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - s.t0).count();
        s.tLoop = s.tFrame = Clock::now();
    } else if (!s.options.frameTimes.empty()) {
        glFinish();
        auto now = Clock::now();
        if (s.frameMs.size() < s.frameMs.capacity())
            s.frameMs.push_back(std::chrono::duration<float, std::milli>(now - s.tFrame).count());
        s.tFrame = now;
    }
    ++s.frame;
    bool ok = true;
    for (const auto& [at, path] : s.options.screenshotsAt)
        if (at == s.frame) ok &= Screenshot(s.renderer, s.pixels, path);
    s.failed |= !ok;
    BeginNextFrame(s.world);
    return ok;
}

bool Viewer::State::ScreenshotAfter(int frameNumber) const {
    for (const auto& shot : options.screenshotsAt)
        if (shot.first == frameNumber) return true;
    if (options.screenshot.empty() || options.mode == RunMode::Window) return false;
    return frameNumber == app::FramesToRun(options, script);
}

void Viewer::State::Render(float dt) {
    render::Camera cam;
    if (Camera* c = Camera::main()) {
        cam.position = c->object().position();
        cam.rotation = c->object().rotation();
        cam.fovY = c->fieldOfView;
        cam.nearZ = c->nearClipPlane;
        cam.farZ = c->farClipPlane;
        cam.lensShift = c->lensShift;
    } else if (!warnedNoCamera) {
        Log::Warning("no enabled camera tagged MainCamera; showing the background only");
        warnedNoCamera = true;
    }
    int level = world.qualityLevel();
    if (level >= 0 && size_t(level) < world.qualityLevels.size())
        renderer.SetQuality(render::QualityFor(world.qualityLevels[size_t(level)], maxSamples));
    renderer.BeginFrame(world.screenWidth, world.screenHeight, cam, lighting, dt);
    if (Camera::main()) render::DrawMeshRenderers(world, renderer, batched);
    if (Camera::main()) render::DrawParticles(world, renderer);
    if (options.gizmos) {
        world.RunGizmoPass();
        GizmoLines(renderer.Lines());
    }
    renderer.RenderScene();
    // Without an sRGB switch the overlay draws onto the shown frame instead (Present).
    overlay.SetBusyBackground(lighting.environment && lighting.environmentBackground);
    if (platform::kSrgbSwitch) DrawOverlay(renderer.SceneFramebuffer());
    renderer.FinishFrame();
}

// The screen UI, then the debug pass over it, in one overlay frame.
void Viewer::State::DrawOverlay(unsigned framebuffer) {
    if (!overlay.ready()) return;
    overlay.Begin(float(renderer.Width()), float(renderer.Height()),
                  debugUi.TrackPointer(world, float(renderer.Height())));
    screenUi.Paint(overlay, renderer, world, spriteDirs);
    debugUi.Paint(overlay, renderer, world);
    if (options.watch && !watch.error().empty()) DrawWatchError();
    overlay.Finish(framebuffer, renderer.Width(), renderer.Height());
    uint64_t key = overlay.DrawnKey();
    uiSame = key == uiKey;
    uiKey = key;
}

// A reload that failed: its reason in one line across the foot of the last good picture.
void Viewer::State::DrawWatchError() {
    float w = float(renderer.Width()), h = float(renderer.Height());
    float size = std::clamp(std::min(w, h) / 30, 12.0f, 28.0f), inset = size * 0.6f;
    // Wrapped where one line would end before the reason (a phone held upright): up to four
    // lines, at about half an em a character.
    float perLine = std::max(1.0f, (w - 2 * inset) / (size * 0.55f));
    int lines = std::clamp(int(std::ceil(float(watch.error().size()) / perLine)), 1, 4);
    float bar = size * (1.25f * float(lines) + 0.75f);
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    dl->AddRectFilled(ImVec2(0, h - bar), ImVec2(w, h), IM_COL32(150, 20, 20, 235));
    overlay.text().Draw(dl, watch.error(), size, 1, Rect{0, h - bar, w, bar}, TextAnchor::MiddleLeft,
                        IM_COL32(255, 255, 255, 255), ImVec4(0, h - bar, w, h), true, inset);
}

std::string Viewer::TakeCapturedView() {
    return std::exchange(s_->capturedView, {});
}

const std::string& Viewer::WatchError() const {
    return s_->watch.error();
}

void Viewer::ContentChanged(const std::string& path) {
    s_->watch.Mark(path);
}

void Viewer::Present(int width, int height) {
    State& s = *s_;
    s.renderer.BlitToWindow(width, height);
    if (!platform::kSrgbSwitch) s.DrawOverlay(0);
}

int Viewer::Stop() {
    State& s = *s_;
    if (s.started) {
        if (!s.options.screenshot.empty() && s.frame > 0)
            s.failed |= !Screenshot(s.renderer, s.pixels, s.options.screenshot);
        if (GLenum e = glGetError(); e != GL_NO_ERROR) {
            Log::Error("GL error " + std::to_string(e) + " while rendering");
            s.failed = true;
        }
        if (!s.options.frameTimes.empty() && !WriteFrameTimes(s.options.frameTimes, s.frameMs)) {
            Log::Error("cannot write frame times to " + s.options.frameTimes);
            s.failed = true;
        }
    }
    s.world.Quit();
    double loopMs = std::chrono::duration<double, std::milli>(Clock::now() - s.tLoop).count();
    char stats[200], step[40] = "of the measured time";
    if (s.options.mode != RunMode::Window || s.options.dtGiven)
        std::snprintf(step, sizeof step, "of %.4f s", double(s.options.dt));
    std::snprintf(stats, sizeof stats, "ran %d frames %s; first frame after %.0f ms; %.1f frames per second",
                  s.frame, step, s.firstFrameMs,
                  s.frame > 1 && loopMs > 0 ? (s.frame - 1) * 1000.0 / loopMs : 0.0);
    Log::Info(stats);
    return s.failed ? kExitRenderFailed : kExitOk;
}

} // namespace vt::app

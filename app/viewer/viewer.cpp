/*
 * Runs the rendered viewer, in a window or headless, from options to exit code. RunRendered loads
 * the content first, wrapping a bare model in a scene made by ModelPresentation, and then creates
 * the graphics context, renderer and debug interface. Each frame feeds input, steps the world,
 * draws meshes, particles, gizmos and the debug interface, and saves requested screenshots. World,
 * model library and renderer live for the whole run, and their setup order matters because scene
 * loading uses the model loader and drawing needs a context.
 */
#include "viewer.hpp"

#include "app/platform/context.hpp"
#include "app/platform/gl.hpp"
#include "app/platform/png.hpp"
#include "app/render/assets.hpp"
#include "app/render/framing.hpp"
#include "app/render/renderer.hpp"
#include "app/render/scene_sprites.hpp"
#include "cli/logic_run.hpp"
#include "components.hpp"
#include "debug_ui.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/clip.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/debug/debug_draw.hpp"
#include "engine/gizmo/gizmos.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"
#include "input_script.hpp"
#include "sdl_input.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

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

// Gizmo shapes as lines.
void GizmoLines(render::LineBatch& lines) {
    for (const GizmoCommand& c : Gizmo::recorded()) {
        // Shapes are built in the gizmo's own space and each point is transformed afterwards, so a
        // rotated or unevenly scaled matrix turns and stretches them correctly.
        auto P = [&](Vec3 p) { return c.matrix.MultiplyPoint(p); };
        switch (c.shape) {
        case GizmoShape::Line:
            lines.Line(P(c.a), P(c.b), c.color);
            break;
        case GizmoShape::WireSphere:
        case GizmoShape::SolidSphere: {
            constexpr int n = 32;
            // A sphere, solid or wire, is drawn as three circles, one around each axis, of 32
            // segments. The last segment runs to k = 32, a full turn, which closes the circle.
            for (int axis = 0; axis < 3; ++axis)
                for (int i = 0; i < n; ++i) {
                    auto at = [&](int k) {
                        float a = 6.2831853f * float(k) / n, s = std::sin(a) * c.radius,
                              co = std::cos(a) * c.radius;
                        return c.a + (axis == 0   ? Vec3{0, s, co}
                                      : axis == 1 ? Vec3{s, 0, co}
                                                  : Vec3{s, co, 0});
                    };
                    lines.Line(P(at(i)), P(at(i + 1)), c.color);
                }
            break;
        }
        case GizmoShape::Box:
        case GizmoShape::WireBox: {
            // c.b is the full size, hence the halving. Bits 0, 1 and 2 of the corner index choose
            // the positive side in x, y and z, so corner 5 is (+x, -y, +z).
            Vec3 h = c.b * 0.5f, p[8];
            for (int i = 0; i < 8; ++i)
                p[i] = P(c.a + Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
            // Each edge joins two corners whose indices differ in one bit: four edges along x,
            // then four along y, then four along z.
            static constexpr int e[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                             {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
            for (const auto& k : e)
                lines.Line(p[k[0]], p[k[1]], c.color);
            break;
        }
        case GizmoShape::Frustum: {
            // The field of view is the full vertical angle in degrees. At 90, t is 1, so at
            // distance 10 with aspect 1.5 the corners lie at x = ±15 and y = ±10. Corners 0 to 3
            // are on the near plane and 4 to 7 on the far one, looking along +z.
            float t = std::tan(c.fov * 0.5f * 3.14159265f / 180.0f);
            Vec3 p[8];
            for (int i = 0; i < 8; ++i) {
                float d = i & 4 ? c.farDistance : c.nearDistance;
                p[i] = P(c.a +
                         Vec3{(i & 1 ? 1.0f : -1.0f) * t * d * c.aspect, (i & 2 ? 1.0f : -1.0f) * t * d, d});
            }
            static constexpr int e[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                             {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
            for (const auto& k : e)
                lines.Line(p[k[0]], p[k[1]], c.color);
            break;
        }
        }
    }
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

} // namespace

// Builds the scene that shows a single model. The template is laid out for a reference product, so
// its positions and distances are moved and scaled to the model's bounds; if the template cannot
// be used, a minimal scene with one camera is returned instead.
nlohmann::json ModelPresentation(const std::string& templatePath, const std::string& modelPath,
                                 const render::Bounds& bounds) {
    using nlohmann::json;
    // The template's views frame a product of this size around this point.
    const Vec3 refCenter{0, 0.6f, 0};
    const float refRadius = 1.5f;
    Vec3 c = bounds.valid ? bounds.Center() : Vec3{};
    // The floor on the radius keeps the scale above zero for a model reduced to a point, which
    // would otherwise collapse camera positions and clip distances.
    float s = std::max(bounds.Radius(), 1e-3f) / refRadius;
    json scene;
    std::ifstream f(templatePath);
    // Parsing without exceptions gives a discarded value on bad JSON. That is not an object, so a
    // broken template takes the same fallback as a missing one.
    if (f) scene = json::parse(f, nullptr, false);
    auto place = [&](json& o) {
        if (o.contains("position") && o["position"].is_array() && o["position"].size() == 3) {
            Vec3 p{o["position"][0].get<float>(), o["position"][1].get<float>(),
                   o["position"][2].get<float>()};
            // For a model of radius 3 the scale is 2: an object 4 units from the reference centre
            // ends up 8 units from the model's centre, in the same direction.
            Vec3 q = c + (p - refCenter) * s;
            o["position"] = {q.x, q.y, q.z};
        }
        if (!o.contains("components")) return;
        for (auto& comp : o["components"]) {
            if (!comp.contains("settings")) continue;
            auto& st = comp["settings"];
            // Only lengths are scaled. Angles such as the field of view stay as they are, so the
            // model fills the same share of the picture as the reference product.
            for (const char* k : {"targetDistance", "nearClipPlane", "farClipPlane"})
                if (st.contains(k) && st[k].is_number()) st[k] = st[k].get<float>() * s;
            for (const char* rig : {"topRig", "middleRig", "bottomRig"})
                if (st.contains(rig))
                    for (const char* k : {"height", "radius"})
                        if (st[rig].contains(k)) st[rig][k] = st[rig][k].get<float>() * s;
        }
    };
    if (scene.is_object() && scene.contains("objects")) {
        bool product = false;
        std::function<void(json&)> walk = [&](json& o) {
            // The product keeps its own transform, because everything else is placed around the
            // model where it already stands. The path is made absolute so that it does not depend
            // on the directory the scene is loaded from.
            if (o.value("name", "") == "Product") {
                o["model"] = fs::absolute(modelPath).string();
                product = true;
            } else {
                place(o);
            }
            if (o.contains("children"))
                for (auto& ch : o["children"])
                    walk(ch);
        };
        for (auto& o : scene["objects"])
            walk(o);
        // A template with no object named "Product" would show an empty set, so one is added at
        // the top level.
        if (!product)
            scene["objects"].push_back({{"name", "Product"}, {"model", fs::absolute(modelPath).string()}});
        return scene;
    }
    // Without the showroom template: one camera framing the model.
    render::Camera cam = render::FrameBounds(bounds, 25, 12, 35, 16.0f / 9.0f, 1.15f);
    Vec3 e = cam.rotation.EulerAngles();
    return {{"objects",
             {{{"name", "Main Camera"},
               {"tag", "MainCamera"},
               {"position", {cam.position.x, cam.position.y, cam.position.z}},
               {"rotation", {e.x, e.y, e.z}},
               {"components",
                {{{"type", "Camera"},
                  {"settings",
                   {{"fieldOfView", 35}, {"nearClipPlane", cam.nearZ}, {"farClipPlane", cam.farZ * 2}}}}}}},
              {{"name", "Product"}, {"model", fs::absolute(modelPath).string()}}}}};
}

// Returns an exit code that tells the kinds of failure apart: usage, display, loading and
// rendering. Setup errors return at once, while errors after the loop has started are collected in
// failed so that the run finishes.
int RunRendered(const Options& o) {
    auto t0 = Clock::now();
    ConsoleLog console;
    RegisterAllComponents();
    // Seeded before anything loads, so random values drawn while the scene is created repeat from
    // run to run too.
    if (o.seed) Random::Seed(*o.seed);
    std::string error;

    InputScript script;
    if (!o.inputScript.empty() && !script.Load(o.inputScript, error)) {
        Log::Error(error);
        return kExitUsage;
    }

    // A missing display is reported before anything else; content loads before graphics start,
    // so a bad file is all that gets reported.
    bool window = o.mode == RunMode::Window;
    if (window && !platform::ProbeDisplay(error)) {
        Log::Error(error);
        return kExitNoDisplay;
    }
    World world;
    world.screenWidth = o.width;
    world.screenHeight = o.height;
    ModelLibrary models;
    // Must come before any scene is loaded, since scenes get their models through this loader.
    models.Install(world);
    DebugUi debugUi;
    DebugDraw::Install(world).SetBackend(&debugUi);

    // What to show: a scene file, a model in the default presentation, or the showroom (the sample
    // product in the default presentation if the showroom scene is not there).
    std::string input = o.input;
    if (input.empty()) {
        std::error_code ec;
        std::string showroom = std::string(VITRINE_SCENES_DIR) + "/showroom.json";
        input =
            fs::is_regular_file(showroom, ec) ? showroom : std::string(VITRINE_ASSET_DIR) + "/purifier.glb";
    }
    if (IsModelPath(input)) {
        auto assets = models.Get(input, error);
        if (!assets) {
            Log::Error(error);
            return kExitLoadFailed;
        }
        // The bounds are measured in the rest pose, with node transforms applied, so the framing
        // matches the model as it stands before any animation.
        std::vector<render::Pose> poses;
        std::vector<Mat4> nodeWorld;
        render::RestPose(*assets->model, poses);
        render::WorldMatrices(*assets->model, poses, nodeWorld);
        std::string tmpl = std::string(VITRINE_SCENES_DIR) + "/orbit_showroom.json";
        nlohmann::json scene =
            ModelPresentation(tmpl, models.Resolve(input), render::ModelBounds(*assets->model, nodeWorld));
        if (!LoadSceneJson(world, scene, tmpl, true)) return kExitLoadFailed;
        // The generated scene is listed first and made active under the template's path. The
        // sprite search below takes its first directory from the active scene's path.
        world.buildScenes.insert(world.buildScenes.begin(), {fs::path(input).stem().string(), tmpl});
        world.SetActiveSceneIndex(0);
        Log::Info("Presenting model " + models.Resolve(input));
    } else {
        Options so = o;
        so.input = input;
        int code = LoadStartScene(world, so);
        if (code != kExitOk) return code;
    }

    // Needed before the renderer and debug interface are initialised, as their graphics calls
    // require a current context.
    auto ctx = window ? platform::CreateWindowContext("vitrine", o.width, o.height, error)
                      : platform::CreateHeadlessContext(o.width, o.height, error);
    if (!ctx) {
        Log::Error(error);
        return window ? kExitNoDisplay : kExitRenderFailed;
    }
    render::Renderer renderer;
    if (!renderer.Init(error)) {
        Log::Error("renderer: " + error);
        return kExitRenderFailed;
    }
    Log::Info(std::string(window ? "Window" : "Headless") + " rendering on " +
              platform::DescribeCurrentContext());

    if (!debugUi.Init(error)) {
        Log::Error("debug interface: " + error);
        return kExitRenderFailed;
    }

    // Sprites sit next to the scene, or among the shared scenes and generated assets.
    std::vector<std::string> spriteDirs;
    if (!world.buildScenes.empty() && world.activeSceneIndex() >= 0 &&
        size_t(world.activeSceneIndex()) < world.buildScenes.size())
        spriteDirs.push_back(
            fs::path(world.buildScenes[size_t(world.activeSceneIndex())].path).parent_path().string());
    spriteDirs.push_back(VITRINE_SCENES_DIR);
    spriteDirs.push_back(VITRINE_ASSET_DIR);

    // An explicit count wins, even 0. A window otherwise runs until quit, and a headless run goes
    // one frame past the script's last event: with that event in frame 9, frames 0 to 10 run. An
    // empty script reports -1, which gives a single frame.
    int frames = o.frames >= 0 ? o.frames : window ? INT_MAX : std::max(1, script.LastFrame(o.dt) + 2);
    SdlInput sdlInput;
    render::Lighting lighting;
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(o.width) * size_t(o.height) * 4);
    bool failed = false, warnedNoCamera = false;
    double firstFrameMs = -1;
    auto tLoop = Clock::now();
    int frame = 0;
    for (; frame < frames; ++frame) {
        // Runs ahead of the step, so animators from the initial load, or from a scene loaded
        // during the previous frame, have their clips before they next update.
        models.BindClips();
        world.input.BeginFrame();
        if (window) {
            SDL_Event e;
            int ww = 0, wh = 0;
            SDL_GetWindowSize(ctx->Window(), &ww, &wh);
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT)
                    world.RequestQuit();
                else
                    sdlInput.Handle(e, world.input, ctx->Width(), ctx->Height(), ww, wh);
            }
        }
        // Taken from the context each frame, before the script is fed, because percentage points
        // in the script resolve against this size and the step should see the same one.
        world.screenWidth = ctx->Width();
        world.screenHeight = ctx->Height();
        script.Feed(frame, o.dt, float(world.screenWidth), float(world.screenHeight), world.input);
        world.Step(o.dt);

        render::Camera cam;
        // Looked up after the step, so the picture uses the camera's pose from this frame. Without
        // a main camera the default one is passed on and the meshes and particles below are
        // skipped.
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
        renderer.BeginFrame(world.screenWidth, world.screenHeight, cam, lighting);
        if (Camera::main())
            world.ForEach<MeshRenderer>([&](MeshRenderer* r) {
                if (r->enabled() && r->visible && r->mesh)
                    renderer.Draw(r->mesh, r->materials, r->object().localToWorldMatrix());
            });
        if (Camera::main()) render::DrawParticles(world, renderer);
        if (o.gizmos) {
            // The gizmo pass records shapes, which GizmoLines then turns into lines; this has to
            // happen before RenderScene for them to be part of the frame.
            world.RunGizmoPass();
            GizmoLines(renderer.Lines());
        }
        renderer.RenderScene();
        // Drawn after the scene so that it lies on top, and before FinishFrame so that screenshots
        // include it.
        debugUi.Render(renderer, world, spriteDirs);
        renderer.FinishFrame();
        if (window) {
            renderer.BlitToWindow(ctx->Width(), ctx->Height());
            ctx->Present();
        }
        if (firstFrameMs < 0) {
            // Waits for the graphics work to complete, so the first-frame time covers real
            // rendering and not just queued commands. The loop clock then restarts, leaving
            // loading out of the frame rate.
            glFinish();
            firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            tLoop = Clock::now();
        }
        // Screenshot frames count from 1: a request for 1 is taken after the frame with index 0.
        // The |= does not short-circuit, so later shots are still written after one has failed.
        for (const auto& [at, path] : o.screenshotsAt)
            if (at == frame + 1) failed |= !Screenshot(renderer, pixels, path);
        if (world.quitRequested()) {
            // The break skips the loop's own increment; counting here keeps frame equal to the
            // number of frames completed.
            ++frame;
            break;
        }
    }
    // With zero frames nothing has been drawn, so no final picture is written.
    if (!o.screenshot.empty() && frame > 0) failed |= !Screenshot(renderer, pixels, o.screenshot);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        Log::Error("GL error " + std::to_string(e) + " while rendering");
        failed = true;
    }
    world.Quit();
    double loopMs = std::chrono::duration<double, std::milli>(Clock::now() - tLoop).count();
    char stats[200];
    // The rate uses frame - 1 because the clock restarted after the first frame: 101 frames with
    // 2000 ms on the clock give 50 per second. A run of a single frame reports 0.
    std::snprintf(stats, sizeof stats,
                  "ran %d frames of %.4f s; first frame after %.0f ms; %.1f frames per second", frame,
                  double(o.dt), firstFrameMs, frame > 1 && loopMs > 0 ? (frame - 1) * 1000.0 / loopMs : 0.0);
    Log::Info(stats);
    (void)console;
    return failed ? kExitRenderFailed : kExitOk;
}

} // namespace vt::app

// vitrine-render: loads a glTF model and renders it with an auto-framed orbit camera, headless
// to PNG or in a window. A development tool for the renderer; the viewer is `vitrine`.
#include "app/model/model.hpp"
#include "app/platform/context.hpp"
#include "app/platform/gl.hpp"
#include "app/platform/png.hpp"
#include "app/render/framing.hpp"
#include "app/render/renderer.hpp"
#include "heap.hpp"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace vt;

namespace {

void Usage(FILE* f) {
    std::fputs("usage: vitrine-render MODEL.glb|MODEL.gltf [options]\n"
               "  --out PATH        write the last frame as PNG (default: render.png)\n"
               "  --size WxH        frame size in pixels (default 640x480)\n"
               "  --frames N        frames to render (default 1)\n"
               "  --yaw D --pitch D orbit angles in degrees (default 30, 15)\n"
               "  --orbit D         degrees of yaw added per frame\n"
               "  --anim NAME       play the named animation clip\n"
               "  --time T          clip time in seconds (default: its end)\n"
               "  --window          show in a window instead of rendering headless\n",
               f);
}

bool ParseSize(const char* s, int& w, int& h) {
    return std::sscanf(s, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

} // namespace

int main(int argc, char** argv) {
    vt::hosts::ReturnLargeBlocks();
    std::string modelPath, out = "render.png", anim;
    int width = 640, height = 480, frames = 1;
    float yaw = 30, pitch = 15, orbit = 0, animTime = -1;
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vitrine-render: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else if (a == "--out")
            out = next();
        else if (a == "--size") {
            if (!ParseSize(next(), width, height)) {
                std::fprintf(stderr, "vitrine-render: --size wants WxH, e.g. 1280x720\n");
                return 2;
            }
        } else if (a == "--frames")
            frames = std::max(1, std::atoi(next()));
        else if (a == "--yaw")
            yaw = std::strtof(next(), nullptr);
        else if (a == "--pitch")
            pitch = std::strtof(next(), nullptr);
        else if (a == "--orbit")
            orbit = std::strtof(next(), nullptr);
        else if (a == "--anim")
            anim = next();
        else if (a == "--time")
            animTime = std::strtof(next(), nullptr);
        else if (a == "--window")
            window = true;
        else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "vitrine-render: unknown option %s (see --help)\n", a.c_str());
            return 2;
        } else
            modelPath = a;
    }
    if (modelPath.empty()) {
        Usage(stderr);
        return 2;
    }
    auto t0 = std::chrono::steady_clock::now();
    auto ms = [&](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t - t0).count();
    };

    auto loaded = std::make_shared<render::ModelData>();
    render::ModelData& model = *loaded;
    std::string error;
    if (!render::LoadModel(modelPath, model, error)) {
        std::fprintf(stderr, "vitrine-render: cannot load model %s: %s\n", modelPath.c_str(), error.c_str());
        return 3;
    }
    for (const auto& w : model.warnings)
        std::fprintf(stderr, "vitrine-render: %s: %s\n", modelPath.c_str(), w.c_str());
    int clip = -1;
    if (!anim.empty()) {
        clip = model.FindAnimation(anim);
        if (clip < 0) {
            std::fprintf(stderr, "vitrine-render: %s has no animation named '%s'\n", modelPath.c_str(),
                         anim.c_str());
            return 2;
        }
    }
    auto tLoaded = std::chrono::steady_clock::now();

    auto ctx = window ? platform::CreateWindowContext("vitrine-render", width, height, error)
                      : platform::CreateHeadlessContext(width, height, error);
    if (!ctx) {
        std::fprintf(stderr, "vitrine-render: %s\n", error.c_str());
        return 4;
    }
    render::Renderer renderer;
    if (!renderer.Init(error)) {
        std::fprintf(stderr, "vitrine-render: renderer: %s\n", error.c_str());
        return 4;
    }
    auto assets = render::BuildAssets(loaded);

    std::vector<render::Pose> poses;
    std::vector<Mat4> world;
    render::RestPose(model, poses);
    render::WorldMatrices(model, poses, world);
    render::Bounds bounds = render::ModelBounds(model, world);
    render::Lighting lighting;
    lighting.groundY = bounds.min.y;
    if (clip >= 0) {
        const auto& a = model.animations[size_t(clip)];
        render::SampleAnimation(a, animTime < 0 ? a.duration : animTime, poses);
        render::WorldMatrices(model, poses, world);
        lighting.groundY = std::min(lighting.groundY, render::ModelBounds(model, world).min.y);
        // Framed as the viewer frames a model: around every pose the clip moves through.
        render::Bounds motion = render::AnimationBounds(model, clip);
        if (motion.valid) bounds.Add(motion.min), bounds.Add(motion.max);
    }

    std::vector<uint8_t> pixels;
    double firstFrameMs = 0;
    auto tLoop = std::chrono::steady_clock::now();
    bool quit = false;
    int frame = 0;
    for (; frame < frames && !quit; ++frame) {
        if (window) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                if (e.type == SDL_QUIT) quit = true;
        }
        int w = ctx->Width(), h = ctx->Height();
        render::Camera cam =
            render::FrameBounds(bounds, yaw + orbit * float(frame), pitch, 35.0f, float(w) / float(h));
        // The last frame is the picture written out: drawn at full quality, as a still.
        if (frame == frames - 1) renderer.RequestFullQuality();
        renderer.BeginFrame(w, h, cam, lighting);
        render::DrawModel(renderer, *assets, world);
        renderer.RenderScene();
        renderer.FinishFrame();
        if (window) {
            renderer.BlitToWindow(w, h);
            ctx->Present();
        } else {
            glFinish();
        }
        if (frame == 0) firstFrameMs = ms(std::chrono::steady_clock::now());
        if (frame == 0) tLoop = std::chrono::steady_clock::now();
    }
    auto tEnd = std::chrono::steady_clock::now();
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        std::fprintf(stderr, "vitrine-render: GL error 0x%04x while rendering %s\n", e, modelPath.c_str());
        return 5;
    }
    renderer.ReadPixels(pixels);
    if (!platform::WritePng(out, renderer.Width(), renderer.Height(), pixels, error)) {
        std::fprintf(stderr, "vitrine-render: %s: %s\n", out.c_str(), error.c_str());
        return 5;
    }
    double loopMs = std::chrono::duration<double, std::milli>(tEnd - tLoop).count();
    std::printf(
        "vitrine-render: %s: %zu nodes, %zu meshes, %zu triangles drawn; load %.1f ms, first frame at "
        "%.1f ms%s; %s\n",
        modelPath.c_str(), model.nodes.size(), model.meshes.size(), renderer.TrianglesLastFrame(),
        ms(tLoaded), firstFrameMs,
        frame > 1 ? (", " + std::to_string(int(std::lround((frame - 1) * 1000.0 / loopMs))) + " fps").c_str()
                  : "",
        platform::DescribeCurrentContext().c_str());
    std::printf("vitrine-render: wrote %s (%dx%d)\n", out.c_str(), renderer.Width(), renderer.Height());
    return 0;
}

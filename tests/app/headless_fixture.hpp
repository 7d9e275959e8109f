#pragma once
// One headless GL context and renderer shared by a test binary: contexts and shader compiles are the
// slow part of a software-rendered frame.
#include "app/model/model.hpp"
#include "app/platform/context.hpp"
#include "app/platform/gl.hpp"
#include "app/render/framing.hpp"
#include "app/render/renderer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vt::test {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    // Largest channel difference at a pixel.
    int Diff(const Image& o, int x, int y) const {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(At(x, y)[c]) - int(o.At(x, y)[c])));
        return d;
    }
};

struct Headless {
    std::unique_ptr<platform::GlContext> context;
    render::Renderer renderer;
    std::string error;

    static Headless& Get() {
        static Headless* h = [] {
            auto* p = new Headless;
            p->context = platform::CreateHeadlessContext(320, 240, p->error);
            if (p->context && !p->renderer.Init(p->error)) p->context.reset();
            // Torn down at exit: the driver's worker threads end with the context.
            std::atexit([] { delete std::exchange(h, nullptr); });
            return p;
        }();
        return *h;
    }
    bool ok() const { return context != nullptr; }

    // Renders every mesh node of a model in its rest pose.
    Image Render(const render::ModelAssets& assets, const render::Camera& cam, int w = 320, int h = 240,
                 const render::Lighting& lighting = {}) {
        std::vector<Mat4> world;
        std::vector<render::Pose> poses;
        render::RestPose(*assets.model, poses);
        render::WorldMatrices(*assets.model, poses, world);
        renderer.RequestFullQuality(); // a still picture, whatever the previous test drew
        renderer.BeginFrame(w, h, cam, lighting);
        render::DrawModel(renderer, assets, world);
        renderer.RenderScene();
        renderer.FinishFrame();
        Image img{w, h, {}};
        renderer.ReadPixels(img.rgba);
        return img;
    }

    Image RenderEmpty(const render::Camera& cam, int w = 320, int h = 240) {
        render::Lighting lighting;
        renderer.RequestFullQuality();
        renderer.BeginFrame(w, h, cam, lighting);
        renderer.RenderScene();
        renderer.FinishFrame();
        Image img{w, h, {}};
        renderer.ReadPixels(img.rgba);
        return img;
    }
};

// Loads a model and builds its engine assets; null with `error` set on failure.
inline std::shared_ptr<const render::ModelAssets> Load(const std::string& path, std::string& error) {
    auto m = std::make_shared<render::ModelData>();
    if (!render::LoadModel(path, *m, error)) return nullptr;
    return render::BuildAssets(m);
}

// Auto-framed camera around a model's rest pose.
inline render::Camera FrameModel(const render::ModelData& model, float yaw, float pitch, float aspect) {
    std::vector<render::Pose> poses;
    std::vector<Mat4> world;
    render::RestPose(model, poses);
    render::WorldMatrices(model, poses, world);
    return render::FrameBounds(render::ModelBounds(model, world), yaw, pitch, 35.0f, aspect);
}

// A unit box with a normal per face, so that a part turned the wrong way is lit the wrong way.
inline render::PrimitiveData Box(int material) {
    render::PrimitiveData p;
    p.material = material;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n = axes[a] * s, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3] * s;
            auto base = uint32_t(p.VertexCount());
            for (auto [i, j] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
                Vec3 q = (n + u * i + v * j) * 0.5f;
                float f[render::kVertexFloats] = {q.x, q.y, q.z, n.x, n.y, n.z, 1, 0, 0,
                                                  1,   0,   0,   0,   0,   1,   1, 1, 1};
                p.vertices.insert(p.vertices.end(), f, f + render::kVertexFloats);
            }
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
                p.indices.push_back(base + k);
        }
    p.boundsMin = {-0.5f, -0.5f, -0.5f};
    p.boundsMax = {0.5f, 0.5f, 0.5f};
    return p;
}

// Headless rendering is part of the product, so a missing context fails rather than skips.
#define VT_REQUIRE_HEADLESS(h) ASSERT_TRUE((h).ok()) << "no headless GL: " << (h).error

} // namespace vt::test

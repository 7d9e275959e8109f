// Set-up of programs and fixed resources, and the queue of one frame's draws.
#include "renderer_impl.hpp"

#include <algorithm>
#include <cmath>

namespace vt::render {

// Only allocates Impl and touches no GL, so a Renderer can be built before a context exists; GL
// objects start with Init.
Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the owned Impl needs its complete type.
Renderer::~Renderer() = default;

Renderer::Impl::~Impl() {
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
}

bool Renderer::Init(std::string& error) {
    Impl& r = *impl_;
    if (!r.opaquePass.Init(error) || !r.backgroundPass.Init(error) || !r.groundPass.Init(error) ||
        !r.linePass.Init(error) || !r.particlePass.Init(error) || !r.frameCopy.Init(error) ||
        !r.present.Init(error))
        return false;
    glGenVertexArrays(1, &r.emptyVao);
    r.resources.Init();
    if (!r.shadowPass.Init(std::max(r.quality.shadowSize, 1), error)) return false;
    r.queue.reserve(1024);
    r.blendOrder.reserve(256);
    r.opaqueOrder.reserve(1024);
    lines_.depthTested.reserve(4096);
    lines_.overlay.reserve(1024);
    sprites_.reserve(4096);
    return true;
}

void Renderer::ContextLost() {
    RenderQuality q = impl_->quality;
    impl_ = std::make_unique<Impl>();
    impl_->quality = q;
}

void Renderer::BeginFrame(int width, int height, const Camera& camera, const Lighting& lighting, float dt) {
    Impl& r = *impl_;
    r.frameDt = std::isfinite(dt) && dt > 0 ? dt : 0;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    r.present.EnsureTarget(width_, height_);
    r.camera = camera;
    r.lighting = lighting;
    r.view = camera.View();
    r.proj = camera.Projection(float(width_) / float(height_));
    r.viewProj = r.proj * r.view;
    viewProj_ = r.viewProj;
    r.queue.clear();
    r.drawn = Bounds{};
    lines_.Clear();
    sprites_.clear();
    if (++r.frameCount % 120 == 0) r.resources.Collect();
}

void Renderer::Draw(const std::shared_ptr<const vt::Mesh>& mesh,
                    std::span<const std::shared_ptr<vt::Material>> materials, const Mat4& world,
                    const DrawStyle& style) {
    Impl& r = *impl_;
    if (!mesh || mesh->positions.empty() || mesh->submeshes.empty()) return;
    uint32_t index = r.resources.MeshIndex(mesh);
    const GpuMesh& g = r.resources.mesh(index);
    const vt::Bounds& b = mesh->bounds;
    for (int k = 0; k < 8; ++k)
        r.drawn.Add(world.MultiplyPoint(
            {k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z}));
    for (uint32_t s = 0; s < g.subs.size(); ++s) {
        if (!g.subs[s].count) continue;
        const vt::Material* mat =
            s < materials.size() && materials[s] ? materials[s].get() : &r.defaultMaterial;
        float vz[4];
        r.view.Transform(world.MultiplyPoint(g.subs[s].center), vz);
        // Transmissive surfaces draw over the opaque image, with the blended ones.
        bool blend =
            mat->alphaMode == vt::AlphaMode::Blend || style.opacity < 1.0f || mat->layers.transmission > 0;
        r.queue.push_back({index, s, mat, world, style, vz[2], blend});
    }
}

void Renderer::DrawLate(const std::shared_ptr<const vt::Mesh>& mesh,
                        std::span<const std::shared_ptr<vt::Material>> materials, const Mat4& world) {
    size_t first = impl_->queue.size();
    Draw(mesh, materials, world);
    for (size_t i = first; i < impl_->queue.size(); ++i)
        if (!impl_->queue[i].blend) impl_->queue[i].depth = std::numeric_limits<float>::max();
}

unsigned Renderer::TextureId(const std::shared_ptr<const vt::Texture>& texture, bool srgb) {
    return texture ? impl_->resources.Texture(texture, srgb, nullptr, !impl_->frameFull)
                   : impl_->resources.white();
}

unsigned Renderer::SceneFramebuffer() const {
    return impl_->present.resolveFbo();
}

void Renderer::FinishFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    impl_->present.BoundFramesInFlight();
}

void Renderer::ReadPixels(std::vector<uint8_t>& rgba) const {
    impl_->present.ReadPixels(rgba);
}

void Renderer::BlitToWindow(int windowWidth, int windowHeight) const {
    impl_->present.BlitToWindow(windowWidth, windowHeight, impl_->emptyVao);
}

void Renderer::SetQuality(const RenderQuality& quality) {
    RenderQuality& q = impl_->quality;
    q.stillSamples = std::clamp(quality.stillSamples, 1, 16);
    q.adaptive = quality.adaptive;
    q.edgeFilter = quality.edgeFilter;
    q.shadowSize = quality.shadowSize <= 0 ? 0 : std::clamp(quality.shadowSize, 64, 8192);
}

const RenderQuality& Renderer::Quality() const {
    return impl_->quality;
}

void Renderer::RequestFullQuality() {
    impl_->fullQualityRequested = true;
}

bool Renderer::ShadowDrawnLastFrame() const {
    return impl_->shadowPass.drawnNow();
}

int Renderer::SamplesLastFrame() const {
    return impl_->frameSamples;
}

} // namespace vt::render

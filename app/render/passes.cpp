// The frame's passes in order: shadow map, background, opaque surfaces, ground, lines, blended
// surfaces, sprites and overlay lines; a multisampled frame draws the background and the ground's
// shade apart, then resolves and composites the rest over them.
#include "renderer_impl.hpp"

#include <algorithm>
#include <cmath>

namespace vt::render {

void Renderer::RenderScene() {
    Impl& r = *impl_;
    trianglesLastFrame_ = 0;
    drawsLastFrame_ = r.queue.size();
    bool anyOpaque = false;
    for (const auto& it : r.queue)
        anyOpaque |= !it.blend;
    bool shadows = r.lighting.shadows && anyOpaque && r.drawn.valid;
    r.frameSamples = r.ChooseSamples(width_, height_);
    if (r.frameSamples > 1) r.present.EnsureMultisampled(r.frameSamples);
    if (r.frameFull) r.resources.GeneratePendingMips();
    if (r.quality.shadowSize > 0)
        r.shadowPass.EnsureSize(r.quality.shadowSize);
    else
        shadows = false;
    r.lighting.shadows = shadows;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The shadow map only changes when what casts it moves: orbiting cameras reuse it. A frame
    // drawn at full quality (a still view, a screenshot) shows it exact.
    if (shadows) {
        uint64_t key = r.ShadowKey();
        if (r.shadowPass.Due(key, r.frameFull)) r.DrawShadowMap();
    } else {
        r.shadowPass.Off(r.drawn);
    }
    r.groundPass.Bake(r.GroundInputs(), r.shadowPass.key);

    glViewport(0, 0, width_, height_);
    platform::SetFramebufferSrgb(true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    r.resources.UploadEnvironment(r.lighting.environment);
    r.resources.BindEnvironment(r.lighting.environment != nullptr);
    glActiveTexture(TextureUnit(kUnitShadowMap));
    glBindTexture(GL_TEXTURE_2D, r.shadowPass.map());
    glBindSampler(kUnitShadowMap, 0);
    // Multisampling pays per sample: the background and the ground's shade, which cover most of
    // the screen and have no edges of their own, are shaded once per pixel beneath the layer.
    r.layered = r.frameSamples > 1;
    r.filtered = !r.layered && r.quality.adaptive && r.quality.edgeFilter;
    bool exactGround = r.frameSamples > 1 || !r.quality.adaptive;
    if (r.layered || r.filtered) r.present.EnsureLayer();
    // A layered frame's background lies in the resolve target, beneath the layer.
    if (r.layered) {
        glBindFramebuffer(GL_FRAMEBUFFER, r.present.resolveFbo());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, r.FrameFbo());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    r.backgroundPass.Draw(r.lighting, r.camera, r.view, r.shadowPass.matrix(), r.shadowPass.size(), width_,
                          height_, r.emptyVao);
    if (r.layered) {
        r.present.FindLayerRect(r.viewProj, r.drawn, lines_, sprites_);
        r.present.BeginLayer();
    }
    r.opaqueOrder.clear();
    r.blendOrder.clear();
    for (uint32_t i = 0; i < r.queue.size(); ++i)
        (r.queue[i].blend ? r.blendOrder : r.opaqueOrder).push_back(i);
    trianglesLastFrame_ += r.opaquePass.DrawOpaque(r.SurfaceInputs(), r.resources, r.queue, r.opaqueOrder);
    r.groundPass.Draw(r.GroundInputs(), exactGround, {r.FrameFbo(), r.layered ? r.present.resolveFbo() : 0});
    r.linePass.Draw(lines_.depthTested, r.viewProj);
    trianglesLastFrame_ += r.DrawBlended();
    r.particlePass.Draw(sprites_, r.view, r.proj);
    glDisable(GL_DEPTH_TEST);
    r.linePass.Draw(lines_.overlay, r.viewProj);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (r.layered) r.present.CompositeLayer(r.frameCopy, r.emptyVao);
    if (r.filtered) r.present.FilterEdges(r.emptyVao);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, r.present.resolveFbo());
}

// Blended surfaces, through the opaque pass's programs; transmissive ones among them look through
// a copy of what is drawn so far.
size_t Renderer::Impl::DrawBlended() {
    if (blendOrder.empty()) return 0;
    for (uint32_t i : blendOrder)
        if (queue[i].mat->layers.transmission > 0) {
            transmissionPass.Capture(FrameFbo(), present.width(), present.height(),
                                     layered ? present.layerRect() : nullptr, present.resolveTex(), frameCopy,
                                     emptyVao);
            break;
        }
    return opaquePass.DrawBlended(SurfaceInputs(), resources, queue, blendOrder);
}

} // namespace vt::render

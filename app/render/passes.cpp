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
    if (r.frameFull) r.GeneratePendingMips();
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
    r.UploadEnvironment();
    glActiveTexture(TextureUnit(kUnitEnvironment));
    glBindTexture(GL_TEXTURE_2D, r.lighting.environment ? r.envTex : 0);
    glBindSampler(kUnitEnvironment, 0);
    glActiveTexture(TextureUnit(kUnitShadowMap));
    glBindTexture(GL_TEXTURE_2D, r.shadowPass.map());
    glBindSampler(kUnitShadowMap, 0);
    // Multisampling pays per sample: the background and the ground's shade, which cover most of
    // the screen and have no edges of their own, are shaded once per pixel beneath the layer.
    r.layered = r.frameSamples > 1;
    r.filtered = !r.layered && r.quality.adaptive && r.quality.edgeFilter;
    bool exactGround = r.frameSamples > 1 || !r.quality.adaptive;
    if (r.layered || r.filtered) r.present.EnsureLayer();
    if (r.layered) {
        glBindFramebuffer(GL_FRAMEBUFFER, r.present.resolveFbo());
        r.DrawBackground(width_, height_);
        r.present.FindLayerRect(r.viewProj, r.drawn, lines_, sprites_);
        r.present.BeginLayer();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, r.FrameFbo());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        r.DrawBackground(width_, height_);
    }
    trianglesLastFrame_ += r.DrawOpaque();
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

void Renderer::Impl::DrawBackground(int width, int height) {
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(bgProg);
    const Lighting& l = lighting;
    glUniform3f(bgTop, l.backgroundTop.r, l.backgroundTop.g, l.backgroundTop.b);
    glUniform3f(bgBottom, l.backgroundBottom.r, l.backgroundBottom.g, l.backgroundBottom.b);
    glUniform1f(bgAspect, float(width) / float(height));
    bool show = l.environment && l.environmentBackground;
    glUniform1i(bgEnvShow, show ? 1 : 0);
    if (show) {
        SetCommon(bgCommon);
        SetEnvironment(bgEnv);
        float rot[9] = {view.at(0, 0), view.at(0, 1), view.at(0, 2), view.at(1, 0), view.at(1, 1),
                        view.at(1, 2), view.at(2, 0), view.at(2, 1), view.at(2, 2)};
        glUniformMatrix3fv(bgViewToWorld, 1, GL_FALSE, rot);
        float tanV = std::tan(camera.fovY * 0.5f * 3.14159265f / 180.0f);
        glUniform2f(bgTanHalf, tanV * float(width) / float(height), tanV);
    }
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

// Opaque and masked surfaces, nearest first, so early depth rejection skips hidden inner parts.
size_t Renderer::Impl::DrawOpaque() {
    size_t triangles = 0;
    current = nullptr;
    frameProgramsReady = 0;
    blendOrder.clear();
    opaqueOrder.clear();
    for (uint32_t i = 0; i < queue.size(); ++i)
        (queue[i].blend ? blendOrder : opaqueOrder).push_back(i);
    std::sort(opaqueOrder.begin(), opaqueOrder.end(),
              [&](uint32_t a, uint32_t b) { return queue[a].depth < queue[b].depth; });
    for (uint32_t i : opaqueOrder) {
        DrawMeshItem(queue[i]);
        triangles += meshes[queue[i].mesh].subs[queue[i].sub].triangles;
    }
    glFrontFace(GL_CCW);
    return triangles;
}

// Blended surfaces, farthest first.
size_t Renderer::Impl::DrawBlended() {
    if (blendOrder.empty()) return 0;
    size_t triangles = 0;
    for (uint32_t i : blendOrder)
        if (queue[i].mat->layers.transmission > 0) {
            transmissionPass.Capture(FrameFbo(), present.width(), present.height(),
                                     layered ? present.layerRect() : nullptr, present.resolveTex(), frameCopy,
                                     emptyVao);
            break;
        }
    std::sort(blendOrder.begin(), blendOrder.end(),
              [&](uint32_t a, uint32_t b) { return queue[a].depth > queue[b].depth; });
    current = nullptr;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (uint32_t i : blendOrder) {
        DrawMeshItem(queue[i]);
        triangles += meshes[queue[i].mesh].subs[queue[i].sub].triangles;
    }
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return triangles;
}

} // namespace vt::render

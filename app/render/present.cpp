// The frame targets, the resolve, read-back and the copy to a window.
#include "renderer_impl.hpp"

#include <algorithm>
#include <cmath>

namespace vt::render {

// The single-sampled target (colour texture and depth) is what moving frames draw into and what
// still frames resolve into; the multisampled one is only allocated while a level asks for it.
void Renderer::Impl::EnsureTarget(int w, int h) {
    if (w == targetW && h == targetH && resolveFbo) return;
    targetW = w;
    targetH = h;
    if (!resolveFbo) {
        glGenFramebuffers(1, &resolveFbo);
        glGenTextures(1, &resolveTex);
        glGenRenderbuffers(1, &ssDepth);
    }
    glBindTexture(GL_TEXTURE_2D, resolveTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, ssDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ssDepth);
    int samples = msSamples;
    msSamples = 0; // storage of the old size
    if (samples > 1) EnsureMultisampled(samples);
}

void Renderer::Impl::EnsureMultisampled(int samples) {
    if (samples == msSamples) return;
    msSamples = samples;
    if (!msFbo) {
        glGenFramebuffers(1, &msFbo);
        glGenRenderbuffers(1, &msColor);
        glGenRenderbuffers(1, &msDepth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_SRGB8_ALPHA8, targetW, targetH);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, targetW, targetH);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
}

// Single-sampled, sharing the target's depth: what the multisampled target resolves into, and what
// moving frames draw into before the edge filter.
void Renderer::Impl::EnsureLayer() {
    if (layerFbo && layerW == targetW && layerH == targetH) return;
    if (!layerFbo) {
        glGenFramebuffers(1, &layerFbo);
        glGenTextures(1, &layerTex);
    }
    layerW = targetW;
    layerH = targetH;
    glActiveTexture(TextureUnit(kUnitFrame));
    glBindTexture(GL_TEXTURE_2D, layerTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, layerW, layerH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    platform::LinearClampFilter();
    glBindFramebuffer(GL_FRAMEBUFFER, layerFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, layerTex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ssDepth);
}

// The screen rectangle around what is drawn, sprites and lines; all of it when any of that reaches
// behind the eye.
void Renderer::Impl::FindLayerRect(const LineBatch& lines, const std::vector<Sprite>& sprites) {
    float lo[2] = {1, 1}, hi[2] = {-1, -1};
    bool whole = false;
    auto add = [&](Vec3 p) {
        float c[4];
        viewProj.Transform(p, c);
        if (!(c[3] > 1e-6f)) {
            whole = true;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            float v = c[i] / c[3];
            lo[i] = std::min(lo[i], v);
            hi[i] = std::max(hi[i], v);
        }
    };
    if (drawn.valid)
        for (int k = 0; k < 8 && !whole; ++k)
            add({k & 1 ? drawn.max.x : drawn.min.x, k & 2 ? drawn.max.y : drawn.min.y,
                 k & 4 ? drawn.max.z : drawn.min.z});
    for (const Sprite& s : sprites) {
        float r = s.size * 0.75f; // a cube around the quad, which faces the camera
        for (int k = 0; k < 8 && !whole; ++k)
            add(s.position + Vec3{k & 1 ? r : -r, k & 2 ? r : -r, k & 4 ? r : -r});
    }
    for (const auto* v : {&lines.depthTested, &lines.overlay})
        for (size_t i = 0; i < v->size() && !whole; ++i)
            add((*v)[i].position);
    if (whole) {
        layerRect[0] = layerRect[1] = 0, layerRect[2] = targetW, layerRect[3] = targetH;
        return;
    }
    // Two pixels of margin for rounding and the ground's polygon offset.
    int x0 = std::clamp(int(std::floor((lo[0] * 0.5f + 0.5f) * float(targetW))) - 2, 0, targetW);
    int y0 = std::clamp(int(std::floor((lo[1] * 0.5f + 0.5f) * float(targetH))) - 2, 0, targetH);
    int x1 = std::clamp(int(std::ceil((hi[0] * 0.5f + 0.5f) * float(targetW))) + 2, 0, targetW);
    int y1 = std::clamp(int(std::ceil((hi[1] * 0.5f + 0.5f) * float(targetH))) + 2, 0, targetH);
    layerRect[0] = x0, layerRect[1] = y0, layerRect[2] = std::max(x1 - x0, 0),
    layerRect[3] = std::max(y1 - y0, 0);
}

void Renderer::Impl::CompositeLayer() {
    const int* r = layerRect;
    glDisable(GL_SCISSOR_TEST);
    if (r[2] > 0 && r[3] > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, layerFbo);
        glBlitFramebuffer(r[0], r[1], r[0] + r[2], r[1] + r[3], r[0], r[1], r[0] + r[2], r[1] + r[3],
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glEnable(GL_SCISSOR_TEST);
        glScissor(r[0], r[1], r[2], r[3]);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        frameCopy.Draw(layerTex, emptyVao);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }
    glEnable(GL_DEPTH_TEST);
}

void Renderer::Impl::FilterEdges() {
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(filterProg);
    glActiveTexture(TextureUnit(kUnitFrame));
    glBindTexture(GL_TEXTURE_2D, layerTex);
    glBindSampler(kUnitFrame, 0);
    glUniform1i(filterFrame, kUnitFrame);
    glUniform2f(filterTexel, 1.0f / float(targetW), 1.0f / float(targetH));
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void Renderer::Impl::ReleasePostPasses() {
    if (filterProg) glDeleteProgram(filterProg);
    if (layerTex) glDeleteTextures(1, &layerTex);
    if (layerFbo) glDeleteFramebuffers(1, &layerFbo);
}

void Renderer::FinishFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    impl_->BoundFramesInFlight();
}

void Renderer::Impl::BoundFramesInFlight() {
#ifndef __EMSCRIPTEN__ // the browser paces frames itself, and WebGL may not block on a fence
    GLsync& oldest = inFlight[nextFence];
    if (oldest) {
        // A second at most: a driver that never signals slows the run, it does not stop it.
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(oldest);
    }
    oldest = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    nextFence = (nextFence + 1) % kFramesInFlight;
#endif
}

void Renderer::ReadPixels(std::vector<uint8_t>& rgba) const {
    const Impl& r = *impl_;
    size_t row = size_t(width_) * 4;
    rgba.resize(row * size_t(height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows start at the bottom.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(rgba.begin() + std::ptrdiff_t(size_t(y) * row),
                         rgba.begin() + std::ptrdiff_t(size_t(y + 1) * row),
                         rgba.begin() + std::ptrdiff_t(size_t(height_ - 1 - y) * row));
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
}

void Renderer::BlitToWindow(int windowWidth, int windowHeight) const {
    const Impl& r = *impl_;
    if (r.presentProg) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, windowWidth, windowHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(r.presentProg);
        glActiveTexture(TextureUnit(kUnitPresent));
        glBindTexture(GL_TEXTURE_2D, r.resolveTex);
        glBindSampler(kUnitPresent, 0);
        glUniform1i(glGetUniformLocation(r.presentProg, "uFrame"), kUnitPresent);
        glBindVertexArray(r.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glEnable(GL_DEPTH_TEST);
        return;
    }
    platform::SetFramebufferSrgb(false);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace vt::render

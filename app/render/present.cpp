// The frame targets, the resolve, read-back and the copy to a window.
#include "renderer_impl.hpp"

#include <algorithm>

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

void Renderer::FinishFrame() {
    Impl& r = *impl_;
    if (r.frameSamples > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, r.msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r.resolveFbo);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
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
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, r.resolveTex);
        glBindSampler(0, 0);
        glUniform1i(glGetUniformLocation(r.presentProg, "uFrame"), 0);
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

#include "present.hpp"
#include "gl_program.hpp"
#include "shaders.hpp"
#include "texture_units.hpp"
#include "transmission.hpp"

#include <algorithm>
#include <cmath>

namespace vt::render {

namespace {

// Shows the resolved frame where writes cannot skip sRGB encoding: the texture decodes to linear
// on reading, so the pass encodes again for a plain framebuffer.
constexpr const char* kPresentFragment = R"(out vec4 oColor;
uniform sampler2D uFrame;
void main() {
    vec3 c = texelFetch(uFrame, ivec2(gl_FragCoord.xy), 0).rgb;
    vec3 e = mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
    oColor = vec4(e, 1.0);
}
)";

// Edge filter for single-sampled frames: where the luma of a pixel and its diagonal neighbours
// spans enough contrast, it blends along the edge (across the luma gradient) with two or four
// bilinear taps, and keeps the narrower blend when the wider one would overshoot the neighbourhood.
// Flat areas and soft gradients are left as they are.
constexpr const char* kEdgeFilterFragment = R"(out vec4 oColor;
uniform sampler2D uFrame;
uniform vec2 uTexel; // one pixel in texture coordinates
float Luma(vec3 c) { return sqrt(dot(c, vec3(0.299, 0.587, 0.114))); } // perceptual, from linear
vec3 At(vec2 uv) { return texture(uFrame, uv).rgb; }
void main() {
    vec2 uv = gl_FragCoord.xy * uTexel;
    vec3 m = At(uv);
    float lm = Luma(m);
    float nw = Luma(At(uv + vec2(-1.0, 1.0) * uTexel)), ne = Luma(At(uv + vec2(1.0, 1.0) * uTexel));
    float sw = Luma(At(uv + vec2(-1.0, -1.0) * uTexel)), se = Luma(At(uv + vec2(1.0, -1.0) * uTexel));
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.05, hi * 0.125)) {
        oColor = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (At(uv - dir / 6.0) + At(uv + dir / 6.0));
    vec3 b = 0.5 * a + 0.25 * (At(uv - dir * 0.5) + At(uv + dir * 0.5));
    float lb = Luma(b);
    oColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";

} // namespace

PresentPass::~PresentPass() {
#ifndef __EMSCRIPTEN__
    for (GLsync f : inFlight_)
        if (f) glDeleteSync(f);
#endif
    for (GLuint p : {filterProg_, presentProg_})
        if (p) glDeleteProgram(p);
    GLuint texs[] = {resolveTex_, layerTex_};
    glDeleteTextures(2, texs);
    GLuint rbs[] = {msColor_, msDepth_, ssDepth_};
    glDeleteRenderbuffers(3, rbs);
    GLuint fbos[] = {msFbo_, resolveFbo_, layerFbo_};
    glDeleteFramebuffers(3, fbos);
}

bool PresentPass::Init(std::string& error) {
    filterProg_ = Program(shaders::kBackgroundVertex, kEdgeFilterFragment, error);
    if (!filterProg_) return false;
    filterFrame_ = glGetUniformLocation(filterProg_, "uFrame");
    filterTexel_ = glGetUniformLocation(filterProg_, "uTexel");
    if (!platform::kSrgbSwitch) {
        presentProg_ = Program(shaders::kBackgroundVertex, kPresentFragment, error);
        if (!presentProg_) return false;
        presentFrame_ = glGetUniformLocation(presentProg_, "uFrame");
    }
    return true;
}

void PresentPass::EnsureTarget(int w, int h) {
    if (w == width_ && h == height_ && resolveFbo_) return;
    width_ = w;
    height_ = h;
    if (!resolveFbo_) {
        glGenFramebuffers(1, &resolveFbo_);
        glGenTextures(1, &resolveTex_);
        glGenRenderbuffers(1, &ssDepth_);
    }
    glBindTexture(GL_TEXTURE_2D, resolveTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, ssDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ssDepth_);
    int samples = msSamples_;
    msSamples_ = 0; // storage of the old size
    if (samples > 1) EnsureMultisampled(samples);
}

void PresentPass::EnsureMultisampled(int samples) {
    if (samples == msSamples_) return;
    msSamples_ = samples;
    if (!msFbo_) {
        glGenFramebuffers(1, &msFbo_);
        glGenRenderbuffers(1, &msColor_);
        glGenRenderbuffers(1, &msDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_SRGB8_ALPHA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
}

void PresentPass::EnsureLayer() {
    if (layerFbo_ && layerW_ == width_ && layerH_ == height_) return;
    if (!layerFbo_) {
        glGenFramebuffers(1, &layerFbo_);
        glGenTextures(1, &layerTex_);
    }
    layerW_ = width_;
    layerH_ = height_;
    glActiveTexture(TextureUnit(kUnitFrame));
    glBindTexture(GL_TEXTURE_2D, layerTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, layerW_, layerH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    platform::LinearClampFilter();
    glBindFramebuffer(GL_FRAMEBUFFER, layerFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, layerTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ssDepth_);
}

// All of the target when anything drawn reaches behind the eye.
void PresentPass::FindLayerRect(const Mat4& viewProj, const Bounds& drawn, const LineBatch& lines,
                                const std::vector<Sprite>& sprites) {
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
    int* r = layerRect_;
    if (whole) {
        r[0] = r[1] = 0, r[2] = width_, r[3] = height_;
        return;
    }
    // Two pixels of margin for rounding and the ground's polygon offset.
    int x0 = std::clamp(int(std::floor((lo[0] * 0.5f + 0.5f) * float(width_))) - 2, 0, width_);
    int y0 = std::clamp(int(std::floor((lo[1] * 0.5f + 0.5f) * float(height_))) - 2, 0, height_);
    int x1 = std::clamp(int(std::ceil((hi[0] * 0.5f + 0.5f) * float(width_))) + 2, 0, width_);
    int y1 = std::clamp(int(std::ceil((hi[1] * 0.5f + 0.5f) * float(height_))) + 2, 0, height_);
    r[0] = x0, r[1] = y0, r[2] = std::max(x1 - x0, 0), r[3] = std::max(y1 - y0, 0);
}

void PresentPass::BeginLayer() {
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(layerRect_[0], layerRect_[1], layerRect_[2], layerRect_[3]);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void PresentPass::CompositeLayer(const FrameCopy& copy, GLuint emptyVao) {
    const int* r = layerRect_;
    glDisable(GL_SCISSOR_TEST);
    if (r[2] > 0 && r[3] > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, layerFbo_);
        glBlitFramebuffer(r[0], r[1], r[0] + r[2], r[1] + r[3], r[0], r[1], r[0] + r[2], r[1] + r[3],
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glEnable(GL_SCISSOR_TEST);
        glScissor(r[0], r[1], r[2], r[3]);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        copy.Draw(layerTex_, emptyVao);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }
    glEnable(GL_DEPTH_TEST);
}

void PresentPass::FilterEdges(GLuint emptyVao) {
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(filterProg_);
    glActiveTexture(TextureUnit(kUnitFrame));
    glBindTexture(GL_TEXTURE_2D, layerTex_);
    glBindSampler(kUnitFrame, 0);
    glUniform1i(filterFrame_, kUnitFrame);
    glUniform2f(filterTexel_, 1.0f / float(width_), 1.0f / float(height_));
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void PresentPass::BoundFramesInFlight() {
#ifndef __EMSCRIPTEN__ // the browser paces frames itself, and WebGL may not block on a fence
    GLsync& oldest = inFlight_[nextFence_];
    if (oldest) {
        // A second at most: a driver that never signals slows the run, it does not stop it.
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(oldest);
    }
    oldest = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    nextFence_ = (nextFence_ + 1) % kFramesInFlight;
#endif
}

void PresentPass::ReadPixels(std::vector<uint8_t>& rgba) const {
    size_t row = size_t(width_) * 4;
    rgba.resize(row * size_t(height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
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

void PresentPass::BlitToWindow(int windowWidth, int windowHeight, GLuint emptyVao) const {
    if (presentProg_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, windowWidth, windowHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(presentProg_);
        glActiveTexture(TextureUnit(kUnitPresent));
        glBindTexture(GL_TEXTURE_2D, resolveTex_);
        glBindSampler(kUnitPresent, 0);
        glUniform1i(presentFrame_, kUnitPresent);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glEnable(GL_DEPTH_TEST);
        return;
    }
    platform::SetFramebufferSrgb(false);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace vt::render

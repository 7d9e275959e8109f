#include "shadows.hpp"
#include "gl_program.hpp"
#include "renderer_impl.hpp"
#include "texture_units.hpp"

#include <algorithm>
#include <cmath>

namespace vt::render {

namespace {

// Orthographic projection for a view looking along +z, depth [n, f] to [-1, 1].
Mat4 Ortho(float halfW, float halfH, float n, float f) {
    Mat4 r;
    r.at(0, 0) = 1.0f / halfW;
    r.at(1, 1) = 1.0f / halfH;
    r.at(2, 2) = 2.0f / (f - n);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

constexpr const char* kDepthVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 3) in vec2 aUv0;
layout(location = 4) in vec2 aUv1;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec2 vUv0;
out vec2 vUv1;
void main() {
    vUv0 = aUv0;
    vUv1 = aUv1;
    gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
)";

constexpr const char* kDepthFragment = R"(in vec2 vUv0;
in vec2 vUv1;
uniform sampler2D uBaseTex;
uniform int uMasked;
uniform float uAlphaCutoff;
uniform float uBaseAlpha;
uniform mat3 uUvXf;
uniform int uUvSet;
void main() {
    if (uMasked != 0) {
        vec2 uv = (uUvXf * vec3(uUvSet == 1 ? vUv1 : vUv0, 1.0)).xy;
        if (texture(uBaseTex, uv).a * uBaseAlpha < uAlphaCutoff) discard;
    }
}
)";

} // namespace

uint64_t Renderer::Impl::ShadowKey() const {
    FrameHash h;
    h.Add(lighting.keyDir);
    h.Add(drawn.min);
    h.Add(drawn.max);
    h.Add(shadowPass.size());
    for (const auto& it : queue) {
        if (it.blend) continue;
        h.Add(it.mesh);
        h.Add(resources.mesh(it.mesh).revision); // skins and morph targets move
        h.Add(it.sub);
        h.Add(it.world.m);
        h.Add(it.mat);
    }
    return h.Value();
}

ShadowPass::~ShadowPass() {
    if (prog_) glDeleteProgram(prog_);
    if (tex_) glDeleteTextures(1, &tex_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

bool ShadowPass::Init(int size, std::string& error) {
    prog_ = Program(kDepthVertex, kDepthFragment, error);
    if (!prog_) return false;
    auto d = [&](const char* n) { return glGetUniformLocation(prog_, n); };
    model_ = d("uModel");
    viewProj_ = d("uViewProj");
    masked_ = d("uMasked");
    cutoff_ = d("uAlphaCutoff");
    baseAlpha_ = d("uBaseAlpha");
    uvXf_ = d("uUvXf");
    uvSet_ = d("uUvSet");
    baseTex_ = d("uBaseTex");
    glGenTextures(1, &tex_);
    EnsureSize(size);
    platform::LinearClampFilter();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex_, 0);
    const GLenum noColour = GL_NONE;
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) error = "shadow framebuffer is incomplete";
    return complete;
}

void ShadowPass::EnsureSize(int size) {
    if (size == size_) return;
    size_ = size;
    glBindTexture(GL_TEXTURE_2D, tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    key = 0;
}

bool ShadowPass::Due(uint64_t castKey, bool exact) {
    bool moving = castKey != lastKey_;
    lastKey_ = castKey;
    age_ = std::min(age_ + 1, kRedrawEvery);
    drawnNow_ = castKey != key && (!moving || exact || key == 0 || age_ >= kRedrawEvery);
    if (drawnNow_) {
        key = castKey;
        age_ = 0;
    }
    return drawnNow_;
}

void ShadowPass::Off(const Bounds& drawn) {
    key = lastKey_ = 0;
    drawnNow_ = false;
    fitted_ = drawn;
}

void ShadowPass::Begin(const Bounds& drawn, Vec3 keyDir) {
    // Fit an orthographic light view around what is drawn (and the ground it shades).
    fitted_ = drawn;
    Vec3 c = drawn.Center();
    float r = std::max(drawn.Radius() * 1.6f, 1e-3f);
    Vec3 dir = -keyDir; // light travels this way
    Quat rot = Quat::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3::Up());
    Mat4 lightView = Mat4::LookAt(c - dir * (r * 2.0f), rot);
    Mat4 lightProj = Ortho(r, r, 0.0f, r * 4.0f);
    viewProjNow_ = lightProj * lightView;
    Mat4 bias;
    bias.at(0, 0) = bias.at(1, 1) = bias.at(2, 2) = 0.5f;
    bias.at(0, 3) = bias.at(1, 3) = bias.at(2, 3) = 0.5f;
    matrix_ = bias * viewProjNow_;

    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glUseProgram(prog_);
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, viewProjNow_.m);
    glUniform1i(baseTex_, kUnitDepthAlpha);
    glActiveTexture(TextureUnit(kUnitDepthAlpha));
}

bool ShadowPass::Masked(const vt::Material& d) {
    return d.alphaMode == vt::AlphaMode::Mask && d.baseColorTexture.texture;
}

void ShadowPass::Caster(const vt::Material& d, const Mat4& world, GLuint baseColor, GLuint sampler) {
    bool masked = Masked(d);
    glUniformMatrix4fv(model_, 1, GL_FALSE, world.m);
    glUniform1i(masked_, masked ? 1 : 0);
    if (!masked) return;
    float m3[9];
    UvMatrix(d.baseColorTexture, m3);
    glUniformMatrix3fv(uvXf_, 1, GL_FALSE, m3);
    glUniform1i(uvSet_, d.baseColorTexture.uvSet == 1 ? 1 : 0);
    glUniform1f(cutoff_, d.alphaCutoff);
    glUniform1f(baseAlpha_, d.baseColor.a);
    glActiveTexture(TextureUnit(kUnitDepthAlpha));
    glBindTexture(GL_TEXTURE_2D, baseColor);
    glBindSampler(kUnitDepthAlpha, sampler);
}

void Renderer::Impl::DrawShadowMap() {
    shadowPass.Begin(drawn, lighting.keyDir);
    for (const auto& it : queue) {
        if (it.blend) continue;
        const vt::Material& d = *it.mat;
        GLuint sampler = 0, id = 0;
        if (ShadowPass::Masked(d))
            id = resources.Texture(d.baseColorTexture.texture, true, &sampler, !frameFull);
        shadowPass.Caster(d, it.world, id, sampler);
        resources.DrawSub(it);
    }
}

} // namespace vt::render

// The key light's shadow map, redrawn only when what casts it changes.
#include "renderer_impl.hpp"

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

} // namespace

uint64_t Renderer::Impl::ShadowKey() const {
    FrameHash h;
    h.Add(lighting.keyDir);
    h.Add(drawn.min);
    h.Add(drawn.max);
    h.Add(shadowSize);
    for (const auto& it : queue) {
        if (it.blend) continue;
        h.Add(it.mesh);
        h.Add(meshes[it.mesh].revision); // skins and morph targets move
        h.Add(it.sub);
        h.Add(it.world.m);
        h.Add(it.mat);
    }
    return h.Value();
}

void Renderer::Impl::EnsureShadowMap(int size) {
    if (size == shadowSize) return;
    shadowSize = size;
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    shadowKey = 0;
}

void Renderer::Impl::ShadowPass() {
    // Fit an orthographic light view around what is drawn (and the ground it shades).
    Vec3 c = drawn.Center();
    float r = std::max(drawn.Radius() * 1.6f, 1e-3f);
    Vec3 dir = -lighting.keyDir; // light travels this way
    Quat rot = Quat::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3::Up());
    Mat4 lightView = Mat4::LookAt(c - dir * (r * 2.0f), rot);
    Mat4 lightProj = Ortho(r, r, 0.0f, r * 4.0f);
    shadowViewProj = lightProj * lightView;
    Mat4 bias;
    bias.at(0, 0) = bias.at(1, 1) = bias.at(2, 2) = 0.5f;
    bias.at(0, 3) = bias.at(1, 3) = bias.at(2, 3) = 0.5f;
    shadowMatrix = bias * shadowViewProj;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glUseProgram(depthProg);
    glUniformMatrix4fv(depthViewProj, 1, GL_FALSE, shadowViewProj.m);
    glUniform1i(depthTex, kUnitDepthAlpha);
    glActiveTexture(TextureUnit(kUnitDepthAlpha));
    for (const auto& it : queue) {
        if (it.blend) continue;
        const vt::Material& d = *it.mat;
        bool masked = d.alphaMode == vt::AlphaMode::Mask && d.baseColorTexture.texture;
        glUniformMatrix4fv(depthModel, 1, GL_FALSE, it.world.m);
        glUniform1i(depthMasked, masked ? 1 : 0);
        if (masked) {
            float m3[9];
            UvMatrix(d.baseColorTexture, m3);
            glUniformMatrix3fv(depthUvXf, 1, GL_FALSE, m3);
            glUniform1i(depthUvSet, d.baseColorTexture.uvSet == 1 ? 1 : 0);
            glUniform1f(depthCutoff, d.alphaCutoff);
            glUniform1f(depthBaseAlpha, d.baseColor.a);
            GLuint sampler = 0;
            GLuint id = Texture(d.baseColorTexture.texture, true, &sampler);
            glActiveTexture(TextureUnit(kUnitDepthAlpha));
            glBindTexture(GL_TEXTURE_2D, id);
            glBindSampler(kUnitDepthAlpha, sampler);
        }
        DrawSub(it);
    }
}

} // namespace vt::render

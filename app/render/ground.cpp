// The ground: its shade (the key light's shadow and a soft contact shade, fading out) does not
// depend on the camera, so it is baked into a small texture when the shadow map or what is drawn
// changes, over only the rectangle it darkens; each frame multiplies the background by it.
#include "renderer_impl.hpp"

#include <algorithm>
#include <cmath>

namespace vt::render {

namespace {

constexpr int kMaxGroundTexels = 1024;

struct GroundShape {
    Vec3 center;
    float y, radius, footprint;
};

GroundShape ShapeOf(const Bounds& drawn, const Lighting& l) {
    GroundShape g;
    g.y = std::isnan(l.groundY) ? drawn.min.y : l.groundY;
    g.center = drawn.Center();
    Vec3 ext = drawn.max - drawn.min;
    g.footprint = std::max(ext.x, ext.z) * 0.5f;
    g.radius = std::max(drawn.Radius() * 2.5f, g.footprint * 3.0f);
    return g;
}

} // namespace

void Renderer::Impl::BakeGround(uint64_t shadowMapKey) {
    groundBaked = false;
    const Lighting& l = lighting;
    if (!l.groundShadow || !drawn.valid) return;
    GroundShape g = ShapeOf(drawn, l);
    FrameHash h;
    h.Add(shadowMapKey);
    h.Add(drawn.min);
    h.Add(drawn.max);
    h.Add(g.y);
    h.Add(l.keyDir);
    if (h.Value() == groundKey) {
        groundBaked = groundTexW > 0;
        return;
    }
    groundKey = h.Value();

    // Where the shade is below 1: the contact shade's disc, and the shadow the bounds cast along the
    // key light, both inside the fading disc. A few shadow texels of margin hold the penumbra.
    float contact = g.footprint * 1.5f;
    float lo[2] = {g.center.x - contact, g.center.z - contact};
    float hi[2] = {g.center.x + contact, g.center.z + contact};
    float texel = 2.0f * std::max(drawn.Radius() * 1.6f, 1e-3f) / float(std::max(shadowSize, 1));
    if (l.shadows) {
        Vec3 k = l.keyDir;
        float ky = std::max(k.y, 0.05f); // a grazing light casts up to the fading disc
        for (int i = 0; i < 8; ++i) {
            Vec3 p{i & 1 ? drawn.max.x : drawn.min.x, i & 2 ? drawn.max.y : drawn.min.y,
                   i & 4 ? drawn.max.z : drawn.min.z};
            float t = std::max(p.y - g.y, 0.0f) / ky;
            float x = p.x - k.x * t, z = p.z - k.z * t;
            lo[0] = std::min(lo[0], x), lo[1] = std::min(lo[1], z);
            hi[0] = std::max(hi[0], x), hi[1] = std::max(hi[1], z);
        }
    }
    float margin = texel * 4.0f;
    float rect[4] = {
        std::max(lo[0] - margin, g.center.x - g.radius), std::max(lo[1] - margin, g.center.z - g.radius),
        std::min(hi[0] + margin, g.center.x + g.radius), std::min(hi[1] + margin, g.center.z + g.radius)};
    if (!(rect[2] > rect[0] && rect[3] > rect[1])) return;
    // About one texel per shadow-map texel, within a small texture.
    int w = std::clamp(int(std::ceil((rect[2] - rect[0]) / texel)), 16, kMaxGroundTexels);
    int hgt = std::clamp(int(std::ceil((rect[3] - rect[1]) / texel)), 16, kMaxGroundTexels);
    std::copy(rect, rect + 4, groundRectNow);
    groundYNow = g.y;

    glActiveTexture(TextureUnit(kUnitGroundShade));
    glBindTexture(GL_TEXTURE_2D, groundTex);
    if (w != groundTexW || hgt != groundTexH) {
        groundTexW = w;
        groundTexH = hgt;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, hgt, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        platform::LinearClampFilter();
        glBindFramebuffer(GL_FRAMEBUFFER, groundFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, groundTex, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, groundFbo);
    glViewport(0, 0, w, hgt);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(TextureUnit(kUnitShadowMap));
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glBindSampler(kUnitShadowMap, 0);
    groundShape[0] = g.center.x, groundShape[1] = g.center.z, groundShape[2] = g.radius;
    groundShape[3] = std::max(g.footprint, 1e-4f);
    SetGroundShape();
    glUniform1i(groundBake, 1);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glEnable(GL_DEPTH_TEST);
    groundBaked = true;
}

void Renderer::Impl::SetGroundShape() {
    glUseProgram(groundProg);
    SetCommon(groundCommon);
    glUniform3f(groundCenter, groundShape[0], groundYNow, groundShape[1]);
    glUniform1f(groundRadius, groundShape[2]);
    glUniform1f(groundFootprint, groundShape[3]);
    glUniform4fv(groundRect, 1, groundRectNow);
    glUniform1f(groundY, groundYNow);
    glUniformMatrix4fv(groundViewProj, 1, GL_FALSE, viewProj.m);
}

bool Renderer::Impl::GroundMayCover() const {
    // A surface above the plane seen from above it has nothing of the plane between it and the eye.
    float tolerance = 1e-4f * std::max(drawn.Radius(), 1e-3f);
    return camera.position.y < groundYNow + tolerance || drawn.min.y < groundYNow - tolerance;
}

void Renderer::Impl::DrawGround(bool exact, GroundOn on) {
    if (!groundBaked) return;
    if (exact) {
        SetGroundShape();
        glUniform1i(groundBake, 0);
    } else {
        glUseProgram(groundDrawProg);
        glUniform4fv(groundDrawRect, 1, groundRectNow);
        glUniform1f(groundDrawY, groundYNow);
        glUniformMatrix4fv(groundDrawViewProj, 1, GL_FALSE, viewProj.m);
        glUniform1i(groundDrawShade, kUnitGroundShade);
        glActiveTexture(TextureUnit(kUnitGroundShade));
        glBindTexture(GL_TEXTURE_2D, groundTex);
        glBindSampler(kUnitGroundShade, 0);
    }
    glEnable(GL_BLEND);
    // The shade's alpha is 1: a layer's alpha, its coverage of the background, stays as it is.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    if (on == GroundOn::Background) glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace vt::render

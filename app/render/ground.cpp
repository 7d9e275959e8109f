#include "ground.hpp"
#include "frame_hash.hpp"
#include "shaders.hpp"
#include "texture_units.hpp"

#include <algorithm>
#include <cmath>

namespace vt::render {

namespace {

constexpr int kMaxGroundTexels = 1024;

// Ground: darkens what is behind it by the key light's shadow and a soft contact shade, over a
// rectangle of the ground plane (min x, min z, max x, max z). The shade does not depend on the
// camera: with uBake set, the rectangle fills the target, one texel per fragment, for frames that
// look the shade up while they move.
constexpr const char* kGroundVertex = R"(uniform vec4 uRect;
uniform float uY;
uniform mat4 uViewProj;
uniform int uBake;
out vec3 vPos;
void main() {
    vec2 c = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    vPos = vec3(mix(uRect.x, uRect.z, c.x), uY, mix(uRect.y, uRect.w, c.y));
    gl_Position = uBake != 0 ? vec4(c * 2.0 - 1.0, 0.0, 1.0) : uViewProj * vec4(vPos, 1.0);
}
)";

constexpr const char* kGroundFragment = R"(
in vec3 vPos;
out vec4 oColor;
uniform vec3 uCenter;
uniform float uRadius;
uniform float uFootprint;
void main() {
    float d = length(vPos.xz - uCenter.xz);
    float fade = 1.0 - smoothstep(uRadius * 0.45, uRadius, d);
    float contact = 1.0 - 0.35 * (1.0 - smoothstep(uFootprint * 0.5, uFootprint * 1.5, d));
    float shadow = mix(1.0, ShadowAt(vPos, vec3(0.0, 1.0, 0.0)), 0.55);
    float k = mix(1.0, shadow * contact, fade);
    oColor = vec4(vec3(k), 1.0);
}
)";

// The baked ground: multiplies what is behind it by its shade.
constexpr const char* kGroundDrawVertex = R"(uniform vec4 uRect;
uniform float uY;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
    vUv = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = uViewProj * vec4(mix(uRect.x, uRect.z, vUv.x), uY, mix(uRect.y, uRect.w, vUv.y), 1.0);
}
)";

constexpr const char* kGroundDrawFragment = R"(in vec2 vUv;
out vec4 oColor;
uniform sampler2D uShade;
void main() { oColor = vec4(texture(uShade, vUv).rrr, 1.0); }
)";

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

GroundPass::~GroundPass() {
    for (GLuint p : {shapeProg_, drawProg_})
        if (p) glDeleteProgram(p);
    if (tex_) glDeleteTextures(1, &tex_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

bool GroundPass::Init(std::string& error) {
    shapeProg_ = Program(kGroundVertex, kGroundFragment, error, shaders::kCommon);
    drawProg_ = Program(kGroundDrawVertex, kGroundDrawFragment, error);
    if (!shapeProg_ || !drawProg_) return false;
    common_ = CommonLocations(shapeProg_);
    center_ = glGetUniformLocation(shapeProg_, "uCenter");
    radius_ = glGetUniformLocation(shapeProg_, "uRadius");
    rect_ = glGetUniformLocation(shapeProg_, "uRect");
    viewProj_ = glGetUniformLocation(shapeProg_, "uViewProj");
    bake_ = glGetUniformLocation(shapeProg_, "uBake");
    y_ = glGetUniformLocation(shapeProg_, "uY");
    footprint_ = glGetUniformLocation(shapeProg_, "uFootprint");
    drawRect_ = glGetUniformLocation(drawProg_, "uRect");
    drawY_ = glGetUniformLocation(drawProg_, "uY");
    drawViewProj_ = glGetUniformLocation(drawProg_, "uViewProj");
    drawShade_ = glGetUniformLocation(drawProg_, "uShade");
    glGenTextures(1, &tex_);
    glGenFramebuffers(1, &fbo_);
    return true;
}

void GroundPass::Bake(const GroundFrame& f, uint64_t shadowMapKey) {
    baked_ = false;
    const Lighting& l = f.lighting;
    // The bounds the shadow map was fitted to: while something moves, both follow every few frames.
    const Bounds& drawn = f.shadowFitted;
    if (!l.groundShadow || !drawn.valid) return;
    GroundShape g = ShapeOf(drawn, l);
    FrameHash h;
    h.Add(shadowMapKey);
    h.Add(drawn.min);
    h.Add(drawn.max);
    h.Add(g.y);
    h.Add(l.keyDir);
    if (h.Value() == key_) {
        baked_ = texW_ > 0;
        return;
    }
    key_ = h.Value();

    // Where the shade is below 1: the contact shade's disc, and the shadow the bounds cast along the
    // key light, both inside the fading disc. A few shadow texels of margin hold the penumbra.
    float contact = g.footprint * 1.5f;
    float lo[2] = {g.center.x - contact, g.center.z - contact};
    float hi[2] = {g.center.x + contact, g.center.z + contact};
    float texel = 2.0f * std::max(drawn.Radius() * 1.6f, 1e-3f) / float(std::max(f.shadowSize, 1));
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
    std::copy(rect, rect + 4, rectNow_);
    yNow_ = g.y;

    glActiveTexture(TextureUnit(kUnitGroundShade));
    glBindTexture(GL_TEXTURE_2D, tex_);
    if (w != texW_ || hgt != texH_) {
        texW_ = w;
        texH_ = hgt;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, hgt, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        platform::LinearClampFilter();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, w, hgt);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(TextureUnit(kUnitShadowMap));
    glBindTexture(GL_TEXTURE_2D, f.shadowMap);
    glBindSampler(kUnitShadowMap, 0);
    shape_[0] = g.center.x, shape_[1] = g.center.z, shape_[2] = g.radius;
    shape_[3] = std::max(g.footprint, 1e-4f);
    UseShapeProgram(f);
    glUniform1i(bake_, 1);
    glBindVertexArray(f.emptyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glEnable(GL_DEPTH_TEST);
    baked_ = true;
}

void GroundPass::UseShapeProgram(const GroundFrame& f) {
    glUseProgram(shapeProg_);
    SetCommon(common_, f.lighting, f.shadowMatrix, f.shadowSize);
    glUniform3f(center_, shape_[0], yNow_, shape_[1]);
    glUniform1f(radius_, shape_[2]);
    glUniform1f(footprint_, shape_[3]);
    glUniform4fv(rect_, 1, rectNow_);
    glUniform1f(y_, yNow_);
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, f.viewProj.m);
}

bool GroundPass::MayCover(const GroundFrame& f) const {
    // A surface above the plane seen from above it has nothing of the plane between it and the eye.
    float tolerance = 1e-4f * std::max(f.drawn.Radius(), 1e-3f);
    return f.eye.y < yNow_ + tolerance || f.drawn.min.y < yNow_ - tolerance;
}

void GroundPass::Draw(const GroundFrame& f, bool exact, const GroundTargets& t) {
    if (!baked_) return;
    if (t.background) {
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, t.background);
        DrawShade(f, exact, false);
        glBindFramebuffer(GL_FRAMEBUFFER, t.frame);
        glEnable(GL_SCISSOR_TEST);
        if (!MayCover(f)) return;
    }
    DrawShade(f, exact, true);
}

void GroundPass::DrawShade(const GroundFrame& f, bool exact, bool depthTested) {
    if (exact) {
        UseShapeProgram(f);
        glUniform1i(bake_, 0);
    } else {
        glUseProgram(drawProg_);
        glUniform4fv(drawRect_, 1, rectNow_);
        glUniform1f(drawY_, yNow_);
        glUniformMatrix4fv(drawViewProj_, 1, GL_FALSE, f.viewProj.m);
        glUniform1i(drawShade_, kUnitGroundShade);
        glActiveTexture(TextureUnit(kUnitGroundShade));
        glBindTexture(GL_TEXTURE_2D, tex_);
        glBindSampler(kUnitGroundShade, 0);
    }
    glEnable(GL_BLEND);
    // The shade's alpha is 1: a layer's alpha, its coverage of the background, stays as it is.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    if (!depthTested) glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    glBindVertexArray(f.emptyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace vt::render

#include "opaque.hpp"
#include "engine/core/log.hpp"
#include "opaque_shaders.hpp"
#include "shaders.hpp"
#include "texture_units.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vt::render {

namespace {

void NormalMatrix(const Mat4& m, float out[9], float& detSign) {
    // Inverse transpose of the upper 3x3.
    float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    detSign = det < 0 ? -1.0f : 1.0f;
    float s = std::fabs(det) > 1e-20f ? 1.0f / det : 0.0f;
    // The inverse transpose is the cofactor matrix / det: A B C is its first row, so in column-major
    // order its first column is A D G (written row by row it would be the inverse, turning normals
    // the other way).
    out[0] = A * s, out[1] = D * s, out[2] = G * s;
    out[3] = B * s, out[4] = E * s, out[5] = H * s;
    out[6] = C * s, out[7] = F * s, out[8] = I * s;
}

const vt::TextureSlot& SlotOf(const vt::Material& m, int i) {
    switch (i) {
    case 0:
        return m.baseColorTexture;
    case 1:
        return m.metallicRoughnessTexture;
    case 2:
        return m.normalTexture;
    case 3:
        return m.occlusionTexture;
    default:
        return m.emissiveTexture;
    }
}

} // namespace

OpaquePass::~OpaquePass() {
    for (const auto& m : mesh_)
        if (m.prog) glDeleteProgram(m.prog);
}

bool OpaquePass::Init(std::string& error) {
    return BuildMeshProgram(0, error);
}

// Programs of variants are built when first drawn with: a frame uses few of them.
bool OpaquePass::BuildMeshProgram(int v, std::string& error) {
    auto& mp = mesh_[v];
    std::string defines = std::string(v & 1 ? "#define ALPHA_MASK\n" : "") +
                          (v & 2 ? "#define NORMAL_MAP\n" : "") + (v & 4 ? "" : "#define NO_LAYERS\n") +
                          (v & 8 ? "" : "#define NO_ENV_MAP\n") + (v & 16 ? "#define PLAIN_SURFACE\n" : "");
    mp.prog = Program(shaders::kMeshVertex, shaders::kMeshFragment, error, shaders::kCommon, defines.c_str());
    if (!mp.prog) return false;
    const char* samplerNames[kMaterialSlots] = {"uBaseTex", "uMrTex", "uNormalTex", "uOccTex", "uEmTex"};
    auto u = [&](const char* n) { return glGetUniformLocation(mp.prog, n); };
    mp.mu = {u("uModel"),       u("uNormalMatrix"), u("uViewProj"),
             u("uBaseColor"),   u("uEmissive"),     u("uMetallic"),
             u("uRoughness"),   u("uNormalScale"),  u("uOcclusionStrength"),
             u("uAlphaCutoff"), u("uOpacity"),      u("uAlphaMode"),
             u("uTexMask"),     u("uHasTangents"),  u("uUnlit"),
             u("uDetSign"),     u("uCameraPos"),    u("uUvXf"),
             u("uUvSet")};
    glUseProgram(mp.prog);
    for (int i = 0; i < kMaterialSlots; ++i)
        glUniform1i(u(samplerNames[i]), kUnitMaterial + i);
    mp.common = CommonLocations(mp.prog);
    mp.layers = LayerLocations(mp.prog);
    mp.env = EnvLocations(mp.prog);
    glUniform1i(mp.env.tex, kUnitEnvironment);
    glUniform1i(mp.layers.opaque, kUnitOpaqueCopy);
    return true;
}

// Nearest first, so early depth rejection skips hidden inner parts.
size_t OpaquePass::DrawOpaque(const SurfaceFrame& f, GpuResources& res, const std::vector<DrawItem>& queue,
                              std::vector<uint32_t>& order) {
    size_t triangles = 0;
    current_ = nullptr;
    frameReady_ = 0;
    // A part takes the plain program only where no part of the frame with the same features
    // needs textures or colours: one program more would be built, and compiled at first draw.
    full_ = 0;
    for (const DrawItem& it : queue)
        if (!Plain(it, res)) full_ |= 1u << (Variant(*it.mat, it.style) | (f.lighting.environment ? 8 : 0));
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return queue[a].depth < queue[b].depth; });
    for (uint32_t i : order) {
        DrawItemOf(queue[i], f, res);
        triangles += res.mesh(queue[i].mesh).subs[queue[i].sub].triangles;
    }
    glFrontFace(GL_CCW);
    return triangles;
}

size_t OpaquePass::DrawBlended(const SurfaceFrame& f, GpuResources& res, const std::vector<DrawItem>& queue,
                               std::vector<uint32_t>& order) {
    size_t triangles = 0;
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return queue[a].depth > queue[b].depth; });
    current_ = nullptr;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (uint32_t i : order) {
        DrawItemOf(queue[i], f, res);
        triangles += res.mesh(queue[i].mesh).subs[queue[i].sub].triangles;
    }
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return triangles;
}

OpaquePass::LayerUniforms OpaquePass::LayerLocations(GLuint p) {
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    return {u("uClearcoat"),        u("uClearcoatRoughness"),
            u("uSheenColor"),       u("uSheenRoughness"),
            u("uTransmission"),     u("uIor"),
            u("uSpecular"),         u("uSpecularColor"),
            u("uThickness"),        u("uAttenuationDistance"),
            u("uAttenuationColor"), u("uOpaque"),
            u("uViewport")};
}

bool OpaquePass::Plain(const DrawItem& it, GpuResources& res) {
    if (res.mesh(it.mesh).hasColors) return false;
    for (int i = 0; i < kMaterialSlots; ++i)
        if (SlotOf(*it.mat, i).texture) return false;
    return true;
}

int OpaquePass::Variant(const vt::Material& m, const DrawStyle& style) {
    bool blend = m.alphaMode == vt::AlphaMode::Blend || style.opacity < 1.0f;
    const vt::MaterialLayers& l = m.layers;
    bool layers = l.clearcoat > 0 || l.transmission > 0 ||
                  std::max({l.sheenColor.x, l.sheenColor.y, l.sheenColor.z}) > 0;
    return (m.alphaMode == vt::AlphaMode::Mask && !blend ? 1 : 0) | (m.normalTexture.texture ? 2 : 0) |
           (layers ? 4 : 0);
}

bool OpaquePass::UseMeshProgram(int variant, const SurfaceFrame& f) {
    const MeshProgram* p = &mesh_[variant];
    if (p == current_) return true;
    if (!p->prog) {
        std::string error;
        if (failed_ & (1u << variant)) return false;
        if (!BuildMeshProgram(variant, error)) {
            failed_ |= 1u << variant;
            Log::Error("renderer: " + error);
            return false;
        }
    }
    current_ = p;
    glUseProgram(p->prog);
    if (!(frameReady_ & (1u << variant))) {
        frameReady_ |= 1u << variant;
        SetCommon(p->common, f.lighting, f.shadowMatrix, f.shadowSize);
        glUniformMatrix4fv(p->mu.viewProj, 1, GL_FALSE, f.viewProj.m);
        glUniform3f(p->mu.cameraPos, f.eye.x, f.eye.y, f.eye.z);
        glUniform2f(p->layers.viewport, float(f.width), float(f.height));
        SetEnvironment(p->env, f.lighting.environment.get());
    }
    return true;
}

void OpaquePass::BindMaterial(const vt::Material& d, const DrawStyle& style, const SurfaceFrame& f,
                              GpuResources& res) {
    const MeshUniforms& mu = current_->mu;
    Color bc = {d.baseColor.r * style.tint.r, d.baseColor.g * style.tint.g, d.baseColor.b * style.tint.b,
                d.baseColor.a * style.tint.a};
    glUniform4f(mu.baseColor, bc.r, bc.g, bc.b, bc.a);
    Vec3 em = Vec3{d.emissive.r, d.emissive.g, d.emissive.b} + style.emissiveAdd;
    glUniform3f(mu.emissive, em.x, em.y, em.z);
    glUniform1f(mu.metallic, std::clamp(d.metallic, 0.0f, 1.0f));
    glUniform1f(mu.roughness, std::clamp(d.roughness, 0.0f, 1.0f));
    glUniform1f(mu.normalScale, d.normalScale);
    glUniform1f(mu.occlusion, d.occlusionStrength);
    glUniform1f(mu.alphaCutoff, d.alphaCutoff);
    glUniform1f(mu.opacity, style.opacity);
    bool blend = d.alphaMode == vt::AlphaMode::Blend || style.opacity < 1.0f;
    glUniform1i(mu.alphaMode, blend ? 2 : d.alphaMode == vt::AlphaMode::Mask ? 1 : 0);
    glUniform1i(mu.unlit, d.layers.unlit ? 1 : 0);
    const vt::MaterialLayers& l = d.layers;
    const LayerUniforms& lu = current_->layers;
    glUniform1f(lu.clearcoat, l.clearcoat);
    glUniform1f(lu.clearcoatRoughness, l.clearcoatRoughness);
    glUniform3f(lu.sheenColor, l.sheenColor.x, l.sheenColor.y, l.sheenColor.z);
    glUniform1f(lu.sheenRoughness, l.sheenRoughness);
    glUniform1f(lu.transmission, l.transmission);
    glUniform1f(lu.ior, l.ior);
    glUniform1f(lu.specular, l.specular);
    glUniform3f(lu.specularColor, l.specularColor.x, l.specularColor.y, l.specularColor.z);
    glUniform1f(lu.thickness, l.thickness);
    glUniform1f(lu.attenuationDistance, l.attenuationDistance);
    glUniform3f(lu.attenuationColor, l.attenuationColor.x, l.attenuationColor.y, l.attenuationColor.z);
    float xf[9 * kMaterialSlots];
    int sets[kMaterialSlots];
    int mask = 0;
    for (int i = 0; i < kMaterialSlots; ++i) {
        const vt::TextureSlot& s = SlotOf(d, i);
        UvMatrix(s, xf + i * 9);
        sets[i] = s.uvSet == 1 ? 1 : 0;
        GLuint sampler = 0, id = res.white();
        if (s.texture) {
            id = res.Texture(s.texture, i == 0 || i == 4, &sampler, f.deferMips);
            mask |= 1 << i;
        }
        glActiveTexture(TextureUnit(kUnitMaterial + i));
        glBindTexture(GL_TEXTURE_2D, id);
        glBindSampler(GLuint(kUnitMaterial + i), sampler);
    }
    glUniform1i(mu.texMask, mask);
    glUniformMatrix3fv(mu.uvXf, kMaterialSlots, GL_FALSE, xf);
    glUniform1iv(mu.uvSet, kMaterialSlots, sets);
    if (d.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
}

void OpaquePass::DrawItemOf(const DrawItem& it, const SurfaceFrame& f, GpuResources& res) {
    int v = Variant(*it.mat, it.style) | (f.lighting.environment ? 8 : 0);
    if (Plain(it, res) && !(full_ & (1u << v))) v |= 16;
    if (!UseMeshProgram(v, f)) return;
    const MeshUniforms& mu = current_->mu;
    float nm[9], det = 1;
    NormalMatrix(it.world, nm, det);
    glUniformMatrix4fv(mu.model, 1, GL_FALSE, it.world.m);
    glUniformMatrix3fv(mu.normalMatrix, 1, GL_FALSE, nm);
    glUniform1f(mu.detSign, det);
    glUniform1i(mu.hasTangents, res.mesh(it.mesh).hasTangents ? 1 : 0);
    glFrontFace(det < 0 ? GL_CW : GL_CCW);
    BindMaterial(*it.mat, it.style, f, res);
    res.DrawSub(it);
}

} // namespace vt::render

// Mesh programs, per-draw material state and the draw of one submesh.
#include "engine/core/log.hpp"
#include "renderer_impl.hpp"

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

} // namespace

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

void UvMatrix(const vt::TextureSlot& s, float out[9]) {
    // Translation * rotation * scale, as texture transforms define it.
    float c = std::cos(s.rotation), sn = std::sin(s.rotation);
    float m[9] = {c * s.scale.x, -sn * s.scale.x, 0, sn * s.scale.y, c * s.scale.y, 0,
                  s.offset.x,    s.offset.y,      1};
    std::memcpy(out, m, sizeof m);
}

EnvUniforms EnvLocations(GLuint p) {
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    return {u("uEnvMap"), u("uEnvTex"), u("uEnvLods"), u("uEnvSh")};
}

void Renderer::Impl::SetEnvironment(const EnvUniforms& u) const {
    const EnvironmentMap* e = lighting.environment.get();
    glUniform1i(u.on, e ? 1 : 0);
    if (!e) return;
    glUniform1f(u.lods, float(e->levels.size() - 1));
    glUniform3fv(u.sh, 9, &e->irradiance[0][0]);
}

void Renderer::Impl::UploadEnvironment() {
    const EnvironmentMap* e = lighting.environment.get();
    if (e == envUploaded) return;
    envUploaded = e;
    envHeld = lighting.environment; // the address stays the key while it is held
    if (!e || e->levels.empty()) return;
    if (!envTex) glGenTextures(1, &envTex);
    glActiveTexture(TextureUnit(kUnitEnvironment));
    glBindTexture(GL_TEXTURE_2D, envTex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t k = 0; k < e->levels.size(); ++k) {
        const auto& l = e->levels[k];
        glTexImage2D(GL_TEXTURE_2D, GLint(k), GL_RGB16F, l.width, l.height, 0, GL_RGB, GL_FLOAT,
                     l.rgb.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(e->levels.size() - 1));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

LayerUniforms LayerLocations(GLuint p) {
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    return {u("uClearcoat"),        u("uClearcoatRoughness"),
            u("uSheenColor"),       u("uSheenRoughness"),
            u("uTransmission"),     u("uIor"),
            u("uSpecular"),         u("uSpecularColor"),
            u("uThickness"),        u("uAttenuationDistance"),
            u("uAttenuationColor"), u("uOpaque"),
            u("uViewport")};
}

void Renderer::Impl::SetCommon(const CommonUniforms& u) const {
    render::SetCommon(u, lighting, shadowPass.matrix(), shadowPass.size());
}

void SetCommon(const CommonUniforms& u, const Lighting& l, const Mat4& shadowMatrix, int shadowSize) {
    glUniform1i(u.shadowMap, kUnitShadowMap);
    glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, shadowMatrix.m);
    glUniform1f(u.shadowOn, l.shadows ? 1.0f : 0.0f);
    glUniform2f(u.shadowTexel, 1.0f / float(shadowSize), 1.0f / float(shadowSize));
    glUniform3f(u.keyDir, l.keyDir.x, l.keyDir.y, l.keyDir.z);
    glUniform3f(u.keyColor, l.keyColor.x, l.keyColor.y, l.keyColor.z);
    glUniform3f(u.fillDir, l.fillDir.x, l.fillDir.y, l.fillDir.z);
    glUniform3f(u.fillColor, l.fillColor.x, l.fillColor.y, l.fillColor.z);
    glUniform3f(u.rimDir, l.rimDir.x, l.rimDir.y, l.rimDir.z);
    glUniform3f(u.rimColor, l.rimColor.x, l.rimColor.y, l.rimColor.z);
    glUniform3f(u.sky, l.sky.x, l.sky.y, l.sky.z);
    glUniform3f(u.horizon, l.horizon.x, l.horizon.y, l.horizon.z);
    glUniform3f(u.ground, l.ground.x, l.ground.y, l.ground.z);
    glUniform1f(u.env, l.envIntensity);
    glUniform1f(u.exposure, l.exposure);
}

int Renderer::Impl::Variant(const vt::Material& m, const DrawStyle& style) {
    bool blend = m.alphaMode == vt::AlphaMode::Blend || style.opacity < 1.0f;
    const vt::MaterialLayers& l = m.layers;
    bool layers = l.clearcoat > 0 || l.transmission > 0 ||
                  std::max({l.sheenColor.x, l.sheenColor.y, l.sheenColor.z}) > 0;
    return (m.alphaMode == vt::AlphaMode::Mask && !blend ? 1 : 0) | (m.normalTexture.texture ? 2 : 0) |
           (layers ? 4 : 0);
}

bool Renderer::Impl::UseMeshProgram(int variant) {
    const MeshProgram* p = &mesh[variant];
    if (p == current) return true;
    if (!p->prog) {
        std::string error;
        if (meshProgramsFailed & (1 << variant)) return false;
        if (!BuildMeshProgram(variant, error)) {
            meshProgramsFailed |= 1 << variant;
            Log::Error("renderer: " + error);
            return false;
        }
    }
    current = p;
    glUseProgram(p->prog);
    if (!(frameProgramsReady & (1 << variant))) {
        frameProgramsReady |= 1 << variant;
        SetCommon(p->common);
        glUniformMatrix4fv(p->mu.viewProj, 1, GL_FALSE, viewProj.m);
        glUniform3f(p->mu.cameraPos, camera.position.x, camera.position.y, camera.position.z);
        glUniform2f(p->layers.viewport, float(present.width()), float(present.height()));
        SetEnvironment(p->env);
    }
    return true;
}

void Renderer::Impl::BindMaterial(const vt::Material& d, const DrawStyle& style) {
    const MeshUniforms& mu = current->mu;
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
    const LayerUniforms& lu = current->layers;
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
    float xf[9 * kSlots];
    int sets[kSlots];
    int mask = 0;
    for (int i = 0; i < kSlots; ++i) {
        const vt::TextureSlot& s = SlotOf(d, i);
        UvMatrix(s, xf + i * 9);
        sets[i] = s.uvSet == 1 ? 1 : 0;
        GLuint sampler = 0, id = white;
        if (s.texture) {
            id = Texture(s.texture, i == 0 || i == 4, &sampler);
            mask |= 1 << i;
        }
        glActiveTexture(TextureUnit(kUnitMaterial + i));
        glBindTexture(GL_TEXTURE_2D, id);
        glBindSampler(GLuint(kUnitMaterial + i), sampler);
    }
    glUniform1i(mu.texMask, mask);
    glUniformMatrix3fv(mu.uvXf, kSlots, GL_FALSE, xf);
    glUniform1iv(mu.uvSet, kSlots, sets);
    if (d.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
}

void Renderer::Impl::DrawSub(const DrawItem& it) const {
    const GpuMesh& m = meshes[it.mesh];
    const GpuMesh::Sub& s = m.subs[it.sub];
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, s.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(s.offset));
}

void Renderer::Impl::DrawMeshItem(const DrawItem& it) {
    if (!UseMeshProgram(Variant(*it.mat, it.style) | (lighting.environment ? 8 : 0))) return;
    const MeshUniforms& mu = current->mu;
    float nm[9], det = 1;
    NormalMatrix(it.world, nm, det);
    glUniformMatrix4fv(mu.model, 1, GL_FALSE, it.world.m);
    glUniformMatrix3fv(mu.normalMatrix, 1, GL_FALSE, nm);
    glUniform1f(mu.detSign, det);
    glUniform1i(mu.hasTangents, meshes[it.mesh].hasTangents ? 1 : 0);
    glFrontFace(det < 0 ? GL_CW : GL_CCW);
    BindMaterial(*it.mat, it.style);
    DrawSub(it);
}

} // namespace vt::render

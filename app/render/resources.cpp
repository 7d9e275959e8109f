#include "resources.hpp"
#include "app/model/assets.hpp"
#include "app/model/mipmaps.hpp"
#include "texture_units.hpp"

#include <cstring>

namespace vt::render {

GpuResources::~GpuResources() {
    for (auto& m : meshes_)
        FreeMesh(m);
    for (auto& t : textures_)
        FreeTexture(t);
    if (envTex_) glDeleteTextures(1, &envTex_);
    if (white_) glDeleteTextures(1, &white_);
}

void GpuResources::Init() {
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void GpuResources::FreeMesh(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m = GpuMesh{};
}

void GpuResources::FreeTexture(GpuTexture& t) {
    for (GLuint& id : t.id)
        if (id) glDeleteTextures(1, &id);
    if (t.sampler) glDeleteSamplers(1, &t.sampler);
    t = GpuTexture{};
}

void GpuResources::Collect() {
    for (auto& m : meshes_)
        if (m.vao && m.owner.expired()) FreeMesh(m);
    for (auto& t : textures_)
        if ((t.id[0] || t.id[1]) && t.owner.expired()) FreeTexture(t);
}

uint32_t GpuResources::MeshIndex(const std::shared_ptr<const vt::Mesh>& mesh) {
    uint32_t h = mesh->gpuHandle;
    if (h && h <= meshes_.size() && meshes_[h - 1].owner.lock() == mesh) {
        if (meshes_[h - 1].revision != mesh->revision) Refresh(*mesh, meshes_[h - 1]);
        return h - 1;
    }
    size_t slot = meshes_.size();
    for (size_t i = 0; i < meshes_.size(); ++i)
        if (!meshes_[i].vao) {
            slot = i;
            break;
        }
    if (slot == meshes_.size()) meshes_.emplace_back();
    Upload(*mesh, meshes_[slot]);
    meshes_[slot].owner = mesh;
    mesh->gpuHandle = uint32_t(slot + 1);
    return uint32_t(slot);
}

namespace {

// Vertices in the shader's interleaved layout; `v` keeps its storage between calls.
void Interleave(const vt::Mesh& m, std::vector<float>& v) {
    size_t n = m.positions.size();
    v.resize(n * kVertexFloats);
    bool tangents = m.tangents.size() == n * 4;
    for (size_t i = 0; i < n; ++i) {
        float* f = &v[i * kVertexFloats];
        Vec3 p = m.positions[i];
        Vec3 nr = i < m.normals.size() ? m.normals[i] : Vec3{0, 1, 0};
        Vec2 a = i < m.uv0.size() ? m.uv0[i] : Vec2{}, b = i < m.uv1.size() ? m.uv1[i] : Vec2{};
        Color c = i < m.colors.size() ? m.colors[i] : Color::White();
        float t[4] = {1, 0, 0, 1};
        if (tangents) std::memcpy(t, &m.tangents[i * 4], sizeof t);
        float row[kVertexFloats] = {p.x,  p.y, p.z, nr.x, nr.y, nr.z, t[0], t[1], t[2],
                                    t[3], a.x, a.y, b.x,  b.y,  c.r,  c.g,  c.b,  c.a};
        std::memcpy(f, row, sizeof row);
    }
}

} // namespace

void GpuResources::Refresh(const vt::Mesh& m, GpuMesh& g) {
    Interleave(m, vertexScratch_);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertexScratch_.size() * sizeof(float)),
                    vertexScratch_.data());
    g.revision = m.revision;
}

void GpuResources::Upload(const vt::Mesh& m, GpuMesh& g) {
    size_t n = m.positions.size();
    std::vector<float> v;
    Interleave(m, v);
    bool tangents = m.tangents.size() == n * 4;
    g.revision = m.revision;
    std::vector<uint32_t> idx;
    g.subs.clear();
    for (const auto& s : m.submeshes) {
        GpuMesh::Sub sub;
        sub.offset = idx.size() * sizeof(uint32_t);
        Bounds b;
        for (uint32_t i : s.indices) {
            uint32_t k = i < n ? i : 0; // out-of-range indices would read outside the buffer
            idx.push_back(k);
            if (n) b.Add(m.positions[k]);
        }
        sub.count = GLsizei(s.indices.size() / 3 * 3);
        sub.triangles = s.indices.size() / 3;
        sub.center = b.Center();
        g.subs.push_back(sub);
    }
    g.hasTangents = tangents;
    g.hasColors = !m.colors.empty();
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(),
                 m.revision ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    const int sizes[6] = {3, 3, 4, 2, 2, 4};
    size_t offset = 0;
    for (int a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(GLuint(a));
        glVertexAttribPointer(GLuint(a), sizes[a], GL_FLOAT, GL_FALSE, kVertexFloats * sizeof(float),
                              reinterpret_cast<void*>(offset));
        offset += size_t(sizes[a]) * sizeof(float);
    }
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
}

GLuint GpuResources::Texture(const std::shared_ptr<const vt::Texture>& tex, bool srgb, GLuint* samplerOut,
                             bool deferMips) {
    uint32_t h = tex->gpuHandle;
    GpuTexture* g = nullptr;
    if (h && h <= textures_.size() && textures_[h - 1].owner.lock() == tex) g = &textures_[h - 1];
    if (!g) {
        size_t slot = textures_.size();
        for (size_t i = 0; i < textures_.size(); ++i)
            if (!textures_[i].id[0] && !textures_[i].id[1]) {
                slot = i;
                break;
            }
        if (slot == textures_.size()) textures_.emplace_back();
        g = &textures_[slot];
        g->owner = tex;
        tex->gpuHandle = uint32_t(slot + 1);
        SamplerData s = SamplerOf(*tex);
        glGenSamplers(1, &g->sampler);
        auto wrap = [](int w) {
            return w == GL_CLAMP_TO_EDGE     ? GL_CLAMP_TO_EDGE
                   : w == GL_MIRRORED_REPEAT ? GL_MIRRORED_REPEAT
                                             : GL_REPEAT;
        };
        auto validMin = [](int f) {
            switch (f) {
            case GL_NEAREST:
            case GL_LINEAR:
            case GL_NEAREST_MIPMAP_NEAREST:
            case GL_LINEAR_MIPMAP_NEAREST:
            case GL_NEAREST_MIPMAP_LINEAR:
            case GL_LINEAR_MIPMAP_LINEAR:
                return f;
            default:
                return int(GL_LINEAR_MIPMAP_LINEAR);
            }
        };
        glSamplerParameteri(g->sampler, GL_TEXTURE_MIN_FILTER, validMin(s.minFilter));
        glSamplerParameteri(g->sampler, GL_TEXTURE_MAG_FILTER,
                            s.magFilter == GL_NEAREST ? GL_NEAREST : GL_LINEAR);
        glSamplerParameteri(g->sampler, GL_TEXTURE_WRAP_S, wrap(s.wrapS));
        glSamplerParameteri(g->sampler, GL_TEXTURE_WRAP_T, wrap(s.wrapT));
    }
    if (samplerOut) *samplerOut = g->sampler;
    GLuint& id = g->id[srgb ? 1 : 0];
    if (id) return id;
    int w = tex->width, hgt = tex->height, ch = tex->channels;
    // Pixels leave the CPU once uploaded; a texture asked for in its other colour space afterwards
    // (model textures_ never are: they come one per colour space) shows the upload it has.
    if (tex->pixels.empty() && g->id[srgb ? 0 : 1]) return g->id[srgb ? 0 : 1];
    if (w <= 0 || hgt <= 0 || ch < 1 || ch > 4 || tex->pixels.size() < size_t(w) * size_t(hgt) * size_t(ch))
        return white_;
    std::vector<uint8_t> expanded;
    if (ch != 4) {
        expanded.resize(size_t(w) * size_t(hgt) * 4);
        for (size_t p = 0; p < size_t(w) * size_t(hgt); ++p) {
            const uint8_t* src = &tex->pixels[p * size_t(ch)];
            uint8_t* d = &expanded[p * 4];
            if (ch >= 3)
                d[0] = src[0], d[1] = src[1], d[2] = src[2], d[3] = 255;
            else
                d[0] = d[1] = d[2] = src[0], d[3] = ch == 2 ? src[1] : 255;
        }
    }
    // Upload on a spare unit so bindings made for the current draw stay intact.
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(TextureUnit(kUnitEnvironment));
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum format = srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, hgt, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 ch == 4 ? tex->pixels.data() : expanded.data());
    // Levels made with the pixels save GL making them.
    bool levels = ch == 4 && !srgb && !tex->mips.empty() && tex->mips.size() == MipmapBytes(w, hgt);
    // GL holds its own copy now; freeing ours first keeps it out of the mipmap step's peak.
    if (tex->fromFile) std::vector<uint8_t>().swap(tex->pixels);
    std::vector<uint8_t>().swap(expanded);
    if (levels) {
        const uint8_t* level = tex->mips.data();
        for (int l = 1, lw = w, lh = hgt; lw > 1 || lh > 1; ++l) {
            lw = lw > 1 ? lw / 2 : 1;
            lh = lh > 1 ? lh / 2 : 1;
            glTexImage2D(GL_TEXTURE_2D, l, GLint(format), lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, level);
            level += size_t(lw) * size_t(lh) * 4;
        }
    } else if (srgb && deferMips) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        g->mipsPending = true;
        ++pendingMips_;
    } else {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    if (tex->fromFile) std::vector<uint8_t>().swap(tex->mips);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, envBound_);
    glActiveTexture(GLenum(unit));
    return id;
}

void GpuResources::GeneratePendingMips() {
    if (pendingMips_ == 0) return;
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(TextureUnit(kUnitEnvironment));
    for (GpuTexture& t : textures_)
        if (t.mipsPending) {
            t.mipsPending = false;
            if (!t.id[1]) continue;
            glBindTexture(GL_TEXTURE_2D, t.id[1]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000); // GL makes levels up to it
            glGenerateMipmap(GL_TEXTURE_2D);
        }
    pendingMips_ = 0;
    glBindTexture(GL_TEXTURE_2D, envBound_);
    glActiveTexture(GLenum(unit));
}

void GpuResources::BindEnvironment(bool on) {
    envBound_ = on ? envTex_ : 0;
    glActiveTexture(TextureUnit(kUnitEnvironment));
    glBindTexture(GL_TEXTURE_2D, envBound_);
    glBindSampler(kUnitEnvironment, 0);
}

void GpuResources::DrawSub(const DrawItem& it) const {
    const GpuMesh& m = meshes_[it.mesh];
    const GpuMesh::Sub& s = m.subs[it.sub];
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, s.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(s.offset));
}

void GpuResources::UploadEnvironment(const std::shared_ptr<const EnvironmentMap>& env) {
    const EnvironmentMap* e = env.get();
    if (e == envUploaded_) return;
    envUploaded_ = e;
    envHeld_ = env; // the address stays the key while it is held
    if (!e || e->levels.empty()) return;
    if (!envTex_) glGenTextures(1, &envTex_);
    glActiveTexture(TextureUnit(kUnitEnvironment));
    glBindTexture(GL_TEXTURE_2D, envTex_);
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

} // namespace vt::render

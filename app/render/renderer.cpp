/*
 * Renders queued meshes, lines and sprites with OpenGL into a multisampled sRGB target, then
 * resolves it for display or readback. Init must succeed once with a current context; then each
 * frame runs BeginFrame, any number of Draw calls, RenderScene and FinishFrame, after which
 * ReadPixels or BlitToWindow can use the result. Draw uploads geometry on first use and only
 * queues items; RenderScene sorts the queue and issues the GL calls in a fixed order of passes.
 * Impl holds the GL objects, the upload caches and the per-frame state that these passes share.
 */
#include "renderer.hpp"

#include "app/platform/gl.hpp"
#include "assets.hpp"
#include "shaders.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace vt::render {

namespace {

// Width and height of the square depth texture, in texels. SetCommon derives the shader's texel
// step from it, so the texture, the shadow viewport and the filter offsets change together.
constexpr int kShadowSize = 2048;
// Sample count for both the colour and the depth renderbuffer of the scene target; the attachments
// of one framebuffer must agree on it.
constexpr int kSamples = 4;

// Returns 0 and fills `error` on failure, with the shader object already deleted. With `common`,
// four strings are joined in order: the version line has to come first in GLSL, and `defines` must
// precede the code whose #if branches depend on it. Without `common`, `src` has to carry its own
// version line and `defines` is ignored.
GLuint Compile(GLenum type, const char* defines, const char* common, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    if (common) {
        const char* parts[4] = {"#version 330 core\n", defines ? defines : "", common, src};
        glShaderSource(s, 4, parts, nullptr);
    } else {
        glShaderSource(s, 1, &src, nullptr);
    }
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// With `common`, the fragment source is assembled from a version line, `defines`, `common` and `fs`.
GLuint Program(const char* vs, const char* fs, std::string& error, const char* common = nullptr,
               const char* defines = nullptr) {
    // Vertex sources are compiled as they stand; only the fragment stage receives `defines` and
    // `common`. Variants built from one vertex source therefore differ in their fragment code
    // alone.
    GLuint v = Compile(GL_VERTEX_SHADER, nullptr, nullptr, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, defines, common, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only flags it, and GL frees it together with the program. Doing
    // it before the link check means neither outcome leaves a shader behind.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Orthographic projection for a view looking along +z, depth [n, f] to [-1, 1].
Mat4 Ortho(float halfW, float halfH, float n, float f) {
    // Only four entries are written, so this relies on a fresh Mat4 being the identity. With n = 0
    // and f = 8 the depth row is 0.25 * z - 1: z = 0 gives -1, z = 4 gives 0 and z = 8 gives 1.
    Mat4 r;
    r.at(0, 0) = 1.0f / halfW;
    r.at(1, 1) = 1.0f / halfH;
    r.at(2, 2) = 2.0f / (f - n);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

// Works from the nine cofactors of the upper 3x3, so translation plays no part. The sign of the
// determinant goes out separately: negative means the transform mirrors, and DrawMeshItem then
// flips the front-face winding. A scale of (2, 1, 1) has determinant 2 and yields the diagonal
// 0.5, 1, 1.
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
    // A collapsed transform, such as a zero scale on one axis, has no inverse. The factor 0 then
    // gives an all-zero matrix in place of infinities or NaNs.
    float s = std::fabs(det) > 1e-20f ? 1.0f / det : 0.0f;
    // Column-major inverse transpose = cofactor matrix / det.
    out[0] = A * s, out[1] = B * s, out[2] = C * s;
    out[3] = D * s, out[4] = E * s, out[5] = F * s;
    out[6] = G * s, out[7] = H * s, out[8] = I * s;
}

// One cache slot for an uploaded mesh. The weak pointer lets the engine free its mesh while the
// GPU copy still exists; Collect notices this later. A zero `vao` marks the slot as free for
// MeshIndex.
struct GpuMesh {
    std::weak_ptr<const vt::Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    bool hasTangents = false;
    struct Sub {
        // Index count, kept to whole triangles. The centre below is in mesh space and is
        // transformed for each draw to get a sorting depth.
        GLsizei count = 0;
        size_t offset = 0; // bytes into the index buffer
        Vec3 center;
        size_t triangles = 0;
    };
    std::vector<Sub> subs;
};

// One cache slot for a texture. The same pixels may be wanted both as plain data and as sRGB
// colour, which need different GL formats, so each version is uploaded only when first requested.
// Both share one sampler object.
struct GpuTexture {
    std::weak_ptr<const vt::Texture> owner;
    GLuint id[2] = {0, 0}; // linear, sRGB
    GLuint sampler = 0;
};

// One submesh to draw this frame. The mesh is stored as a slot index because the slot vector may
// grow and move during later Draw calls. The material is a raw pointer, read again in RenderScene,
// so the caller must keep it alive until then.
struct DrawItem {
    uint32_t mesh, sub;
    const vt::Material* mat;
    Mat4 world;
    DrawStyle style;
    float depth;
    bool blend;
};

// Texture slots in shader order.
constexpr int kSlots = 5;
// The order is a contract with Init, where sampler names are bound to units 0 to 4, and with
// BindMaterial, where slot i uses unit i and mask bit i, and slots 0 and 4 are treated as sRGB.
// Any index outside 0 to 3 falls through to the emissive slot.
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

// Writes a column-major 3x3, so u' = c*sx*u + sn*sy*v + ox and v' = -sn*sx*u + c*sy*v + oy. With
// no rotation, scale 2 and offset 0.5, u = 0.25 becomes 1.0. With a quarter turn and unit scale,
// (1, 0) becomes (0, -1).
void UvMatrix(const vt::TextureSlot& s, float out[9]) {
    // Translation * rotation * scale, as texture transforms define it.
    float c = std::cos(s.rotation), sn = std::sin(s.rotation);
    float m[9] = {c * s.scale.x, -sn * s.scale.x, 0, sn * s.scale.y, c * s.scale.y, 0,
                  s.offset.x,    s.offset.y,      1};
    std::memcpy(out, m, sizeof m);
}

// Uniform locations of one mesh program. Init fills this by position, so the field order here and
// the list of names there have to change together.
struct MeshUniforms {
    GLint model, normalMatrix, viewProj, baseColor, emissive, metallic, roughness, normalScale, occlusion,
        alphaCutoff, opacity, alphaMode, texMask, hasTangents, unlit, detSign, cameraPos, uvXf, uvSet;
};

// Locations of the lighting and shadow uniforms shared by the mesh and ground programs; SetCommon
// writes them. CommonLocations fills the fields by position.
struct CommonUniforms {
    GLint shadowMap, shadowMatrix, shadowOn, shadowTexel, keyDir, keyColor, fillDir, fillColor, rimDir,
        rimColor, sky, horizon, ground, env, exposure;
};

// A uniform that a program does not use gets location -1, and GL silently ignores writes to it.
// That lets SetCommon send the full set to any program.
CommonUniforms CommonLocations(GLuint p) {
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    return {u("uShadowMap"), u("uShadowMatrix"), u("uShadowOn"),  u("uShadowTexel"), u("uKeyDir"),
            u("uKeyColor"),  u("uFillDir"),      u("uFillColor"), u("uRimDir"),      u("uRimColor"),
            u("uSky"),       u("uHorizon"),      u("uGround"),    u("uEnv"),         u("uExposure")};
}

} // namespace

// Each segment is two separate vertices, as GL_LINES expects. `onTop` picks the list that
// RenderScene draws last with depth testing off.
void LineBatch::Line(Vec3 a, Vec3 b, Color c, bool onTop) {
    auto& v = onTop ? overlay : depthTested;
    v.push_back({a, c});
    v.push_back({b, c});
}

void LineBatch::Box(Vec3 center, Vec3 size, Color c, bool onTop) {
    Vec3 h = size * 0.5f;
    Vec3 p[8];
    // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary
    // 101) is high in x and z and low in y.
    for (int i = 0; i < 8; ++i)
        p[i] = center + Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    // Each pair differs in exactly one bit, which makes it an edge: four along x, then four along
    // y, then four along z.
    static constexpr int e[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                     {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& k : e)
        Line(p[k[0]], p[k[1]], c, onTop);
}

// Draws three circles of 32 segments each, one around every axis, 96 lines in total. Each segment
// starts at the angle where the one before it ended, so the circles close up.
void LineBatch::Sphere(Vec3 center, float radius, Color c, bool onTop) {
    constexpr int n = 32;
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < n; ++i) {
            float a0 = 6.2831853f * i / n, a1 = 6.2831853f * (i + 1) / n;
            auto at = [&](float a) {
                float s = std::sin(a) * radius, co = std::cos(a) * radius;
                return center + (axis == 0 ? Vec3{0, s, co} : axis == 1 ? Vec3{s, 0, co} : Vec3{s, co, 0});
            };
            Line(at(a0), at(a1), c, onTop);
        }
}

// Maps the eight corners of the -1 to 1 cube through `inv` and joins them with the same
// bit-numbered edges as Box. Corners 0 to 3 lie on the z = -1 face and 4 to 7 on the z = 1 face.
void LineBatch::Frustum(const Mat4& inv, Color c, bool onTop) {
    Vec3 p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = inv.MultiplyPoint({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    static constexpr int e[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                     {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& k : e)
        Line(p[k[0]], p[k[1]], c, onTop);
}

struct Renderer::Impl {
    // Mesh program variants: bit 0 alpha mask, bit 1 normal map.
    struct MeshProgram {
        GLuint prog = 0;
        MeshUniforms mu{};
        CommonUniforms common{};
    };
    MeshProgram mesh[4];
    // Mesh program last bound by UseMeshProgram. It knows nothing of other glUseProgram calls, so
    // RenderScene sets it to null before each mesh pass to force a fresh bind.
    const MeshProgram* current = nullptr;
    GLuint depthProg = 0, bgProg = 0, groundProg = 0, lineProg = 0, spriteProg = 0;
    GLint spriteView = -1, spriteProj = -1;
    GLuint spriteVao = 0, spriteVbo = 0;
    // Allocated size of the sprite buffer in bytes, not in sprites. It only grows, as
    // `lineCapacity` does for the line buffer.
    size_t spriteCapacity = 0;
    CommonUniforms groundCommon{};
    GLint depthModel = -1, depthViewProj = -1, depthMasked = -1, depthCutoff = -1, depthBaseAlpha = -1,
          depthUvXf = -1, depthUvSet = -1, depthTex = -1;
    GLint bgTop = -1, bgBottom = -1, bgAspect = -1;
    GLint groundCenter = -1, groundRadius = -1, groundViewProj = -1, groundFootprint = -1;
    GLint lineViewProj = -1;
    GLuint emptyVao = 0, lineVao = 0, lineVbo = 0;
    size_t lineCapacity = 0;
    GLuint white = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint msFbo = 0, msColor = 0, msDepth = 0, resolveFbo = 0, resolveTex = 0;
    int targetW = 0, targetH = 0;
    std::vector<GpuMesh> meshes;
    std::vector<GpuTexture> textures;
    // Stands in for submeshes that have no material at their index.
    vt::Material defaultMaterial;
    uint64_t frameCount = 0;
    std::vector<DrawItem> queue;
    // Positions in `queue`, split and sorted by RenderScene. Sorting these small integers avoids
    // moving whole draw items with their matrices.
    std::vector<uint32_t> blendOrder, opaqueOrder;
    Camera camera;
    Lighting lighting;
    Mat4 view, proj, viewProj, shadowMatrix, shadowViewProj;
    // World box around everything passed to Draw this frame, blended items included. It sizes the
    // shadow view and places the ground.
    Bounds drawn;

    // Deletes GL objects, so the context that made them must still be current. GL ignores the name
    // 0 in the glDelete calls for arrays of objects, so an Impl whose Init stopped halfway can be
    // destroyed as well.
    ~Impl() {
        for (auto& m : meshes)
            FreeMesh(m);
        for (auto& t : textures)
            FreeTexture(t);
        for (GLuint p : {mesh[0].prog, mesh[1].prog, mesh[2].prog, mesh[3].prog, depthProg, bgProg,
                         groundProg, lineProg, spriteProg})
            if (p) glDeleteProgram(p);
        GLuint vaos[] = {emptyVao, lineVao, spriteVao};
        glDeleteVertexArrays(3, vaos);
        GLuint bufs[] = {lineVbo, spriteVbo};
        glDeleteBuffers(2, bufs);
        GLuint texs[] = {white, shadowTex, resolveTex};
        glDeleteTextures(3, texs);
        GLuint rbs[] = {msColor, msDepth};
        glDeleteRenderbuffers(2, rbs);
        GLuint fbos[] = {shadowFbo, msFbo, resolveFbo};
        glDeleteFramebuffers(3, fbos);
    }

    // Resetting the whole slot clears `vao`, which is what makes it reusable, and drops the weak
    // reference. The slot stays in the vector so the indices of other meshes remain valid.
    static void FreeMesh(GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        m = GpuMesh{};
    }
    static void FreeTexture(GpuTexture& t) {
        for (GLuint& id : t.id)
            if (id) glDeleteTextures(1, &id);
        if (t.sampler) glDeleteSamplers(1, &t.sampler);
        t = GpuTexture{};
    }

    // Releases GPU copies whose engine data is gone; slots are reused by later uploads.
    void Collect() {
        for (auto& m : meshes)
            if (m.vao && m.owner.expired()) FreeMesh(m);
        for (auto& t : textures)
            if ((t.id[0] || t.id[1]) && t.owner.expired()) FreeTexture(t);
    }

    // Finds the mesh's slot or uploads it. `gpuHandle` holds slot + 1, leaving 0 for a mesh with
    // no upload. A handle can outlive its slot's content, so it counts only if the slot's owner is
    // this very mesh. A match returns at once without comparing vertex data.
    uint32_t MeshIndex(const std::shared_ptr<const vt::Mesh>& mesh) {
        uint32_t h = mesh->gpuHandle;
        if (h && h <= meshes.size() && meshes[h - 1].owner.lock() == mesh) return h - 1;
        size_t slot = meshes.size();
        // Reuse the first freed slot before growing the vector. If none is free, `slot` still
        // equals the size and a new entry is appended.
        for (size_t i = 0; i < meshes.size(); ++i)
            if (!meshes[i].vao) {
                slot = i;
                break;
            }
        if (slot == meshes.size()) meshes.emplace_back();
        Upload(*mesh, meshes[slot]);
        meshes[slot].owner = mesh;
        mesh->gpuHandle = uint32_t(slot + 1);
        return uint32_t(slot);
    }

    void Upload(const vt::Mesh& m, GpuMesh& g) {
        size_t n = m.positions.size();
        std::vector<float> v(n * kVertexFloats, 0.0f);
        // Tangents are taken for the whole mesh or not at all: the array must hold exactly four
        // floats per vertex. Otherwise each vertex gets the placeholder (1, 0, 0, 1) and
        // `hasTangents` tells the shader not to rely on it.
        bool tangents = m.tangents.size() == n * 4;
        for (size_t i = 0; i < n; ++i) {
            float* f = &v[i * kVertexFloats];
            Vec3 p = m.positions[i];
            // Optional arrays may be missing or shorter than the positions. Vertices beyond their
            // end get an upward normal, zero UVs and white, so every row has all 18 floats.
            Vec3 nr = i < m.normals.size() ? m.normals[i] : Vec3{0, 1, 0};
            Vec2 a = i < m.uv0.size() ? m.uv0[i] : Vec2{}, b = i < m.uv1.size() ? m.uv1[i] : Vec2{};
            Color c = i < m.colors.size() ? m.colors[i] : Color::White();
            float t[4] = {1, 0, 0, 1};
            if (tangents) std::memcpy(t, &m.tangents[i * 4], sizeof t);
            float row[kVertexFloats] = {p.x,  p.y, p.z, nr.x, nr.y, nr.z, t[0], t[1], t[2],
                                        t[3], a.x, a.y, b.x,  b.y,  c.r,  c.g,  c.b,  c.a};
            std::memcpy(f, row, sizeof row);
        }
        std::vector<uint32_t> idx;
        g.subs.clear();
        for (const auto& s : m.submeshes) {
            GpuMesh::Sub sub;
            // All submeshes share one index buffer, and each starts where the indices collected so
            // far end. After 36 indices the next offset is 144 bytes.
            sub.offset = idx.size() * sizeof(uint32_t);
            Bounds b;
            for (uint32_t i : s.indices) {
                uint32_t k = i < n ? i : 0; // out-of-range indices would read outside the buffer
                idx.push_back(k);
                if (n) b.Add(m.positions[k]);
            }
            // Drop a trailing partial triangle: 7 indices draw as 6, or 2 triangles. All 7 are
            // still stored, so the next submesh's offset, taken from `idx.size()`, stays correct.
            sub.count = GLsizei(s.indices.size() / 3 * 3);
            sub.triangles = s.indices.size() / 3;
            sub.center = b.Center();
            g.subs.push_back(sub);
        }
        g.hasTangents = tangents;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        // Component counts in the same order as `row`, for attribute locations 0 to 5. The byte
        // offsets come out as 0, 12, 24, 40, 48 and 56 with a stride of 72. A change to the row
        // layout has to be repeated here and in the vertex shaders' inputs.
        const int sizes[6] = {3, 3, 4, 2, 2, 4};
        size_t offset = 0;
        for (int a = 0; a < 6; ++a) {
            glEnableVertexAttribArray(GLuint(a));
            glVertexAttribPointer(GLuint(a), sizes[a], GL_FLOAT, GL_FALSE, kVertexFloats * sizeof(float),
                                  reinterpret_cast<void*>(offset));
            offset += size_t(sizes[a]) * sizeof(float);
        }
        glGenBuffers(1, &g.ibo);
        // The element buffer binding is stored in the bound vertex array, which is why DrawSub
        // only binds `vao`. It must be made before the vertex array is unbound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
    }

    // Returns the GL texture in the requested colour space, creating it on first use, and
    // optionally the sampler. The handle scheme is the one MeshIndex uses. A second request for
    // the other colour space finds the same slot and adds only the missing upload.
    GLuint Texture(const std::shared_ptr<const vt::Texture>& tex, bool srgb, GLuint* samplerOut) {
        uint32_t h = tex->gpuHandle;
        GpuTexture* g = nullptr;
        if (h && h <= textures.size() && textures[h - 1].owner.lock() == tex) g = &textures[h - 1];
        if (!g) {
            size_t slot = textures.size();
            for (size_t i = 0; i < textures.size(); ++i)
                if (!textures[i].id[0] && !textures[i].id[1]) {
                    slot = i;
                    break;
                }
            if (slot == textures.size()) textures.emplace_back();
            g = &textures[slot];
            g->owner = tex;
            tex->gpuHandle = uint32_t(slot + 1);
            SamplerData s = SamplerOf(*tex);
            glGenSamplers(1, &g->sampler);
            // Wrap and filter values come from asset data, and GL rejects unknown enums. Anything
            // not recognised becomes repeat here, and trilinear or linear for the filters below.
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
        // Missing sizes, a channel count outside 1 to 4 or too few pixel bytes yield the shared
        // white texture. The size check also guarantees that the copy loop below stays inside
        // `pixels`.
        if (w <= 0 || hgt <= 0 || ch < 1 || ch > 4 ||
            tex->pixels.size() < size_t(w) * size_t(hgt) * size_t(ch))
            return white;
        std::vector<uint8_t> rgba(size_t(w) * size_t(hgt) * 4);
        for (size_t p = 0; p < size_t(w) * size_t(hgt); ++p) {
            const uint8_t* src = &tex->pixels[p * size_t(ch)];
            uint8_t* d = &rgba[p * 4];
            // Everything is widened to RGBA. Three channels get alpha 255; one channel is grey
            // copied to r, g and b; two channels are grey plus alpha, so (90, 40) becomes (90, 90,
            // 90, 40).
            if (ch >= 3)
                d[0] = src[0], d[1] = src[1], d[2] = src[2], d[3] = ch == 4 ? src[3] : 255;
            else
                d[0] = d[1] = d[2] = src[0], d[3] = ch == 2 ? src[1] : 255;
        }
        // Upload on a spare unit so bindings made for the current draw stay intact.
        GLint unit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        glActiveTexture(GL_TEXTURE7);
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, w, hgt, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glActiveTexture(GLenum(unit));
        return id;
    }

    // Creates the framebuffers on first use and afterwards only gives their attachments new
    // storage when the size changes. An unchanged size returns early, so calling this each frame
    // is cheap. It leaves `resolveFbo` bound; RenderScene binds its own target.
    void EnsureTarget(int w, int h) {
        if (w == targetW && h == targetH && msFbo) return;
        targetW = w;
        targetH = h;
        if (!msFbo) {
            glGenFramebuffers(1, &msFbo);
            glGenFramebuffers(1, &resolveFbo);
            glGenRenderbuffers(1, &msColor);
            glGenRenderbuffers(1, &msDepth);
            glGenTextures(1, &resolveTex);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_SRGB8_ALPHA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
        glBindTexture(GL_TEXTURE_2D, resolveTex);
        // Same format as the multisampled colour buffer, which a multisample resolve requires. The
        // texture has a single level, so the filters below must not use mipmaps or it would be
        // incomplete when sampled.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex, 0);
    }

    // glUniform calls act on the bound program, so the caller must bind the program that `u`
    // belongs to first. Unit 5 for the shadow map lies outside the material units 0 to 4 and
    // matches the binding made in RenderScene.
    void SetCommon(const CommonUniforms& u) const {
        const Lighting& l = lighting;
        glUniform1i(u.shadowMap, 5);
        glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, shadowMatrix.m);
        glUniform1f(u.shadowOn, l.shadows ? 1.0f : 0.0f);
        glUniform2f(u.shadowTexel, 1.0f / kShadowSize, 1.0f / kShadowSize);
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

    // Picks one of the four programs. Blending wins over masking: a masked material drawn at
    // opacity 0.5 gets no mask bit and goes through the blend path. A masked, fully opaque
    // material with a normal map gives 1 | 2 = 3.
    static int Variant(const vt::Material& m, const DrawStyle& style) {
        bool blend = m.alphaMode == vt::AlphaMode::Blend || style.opacity < 1.0f;
        return (m.alphaMode == vt::AlphaMode::Mask && !blend ? 1 : 0) | (m.normalTexture.texture ? 2 : 0);
    }

    // Switches mesh program when needed and sets its per-frame uniforms the first time it is used.
    void UseMeshProgram(int variant) {
        const MeshProgram* p = &mesh[variant];
        if (p == current) return;
        current = p;
        glUseProgram(p->prog);
        // Uniform values stay with a program object while others are bound, so camera and lighting
        // need sending only once per frame and variant. Variant 2 is tracked by bit 4 of the mask.
        if (!(frameProgramsReady & (1 << variant))) {
            frameProgramsReady |= 1 << variant;
            SetCommon(p->common);
            glUniformMatrix4fv(p->mu.viewProj, 1, GL_FALSE, viewProj.m);
            glUniform3f(p->mu.cameraPos, camera.position.x, camera.position.y, camera.position.z);
        }
    }
    // One bit per mesh program variant; RenderScene clears it each frame. It is kept between the
    // opaque and blended passes, since the values sent in the first still hold in the second.
    int frameProgramsReady = 0;

    // Sets the material uniforms, textures and culling on the program chosen by UseMeshProgram,
    // which must have run first because the locations come from `current`. The style multiplies
    // the base colour, adds to the emissive and sets the opacity.
    void BindMaterial(const vt::Material& d, const DrawStyle& style) {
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
        // The same blend rule as in Variant and Draw: 2 for blend, 1 for mask, 0 for opaque. These
        // three places must agree, or an item would land in one pass with the shader set up for
        // another.
        glUniform1i(mu.alphaMode, blend ? 2 : d.alphaMode == vt::AlphaMode::Mask ? 1 : 0);
        glUniform1i(mu.unlit, 0);
        float xf[9 * kSlots];
        int sets[kSlots];
        int mask = 0;
        for (int i = 0; i < kSlots; ++i) {
            const vt::TextureSlot& s = SlotOf(d, i);
            UvMatrix(s, xf + i * 9);
            sets[i] = s.uvSet == 1 ? 1 : 0;
            // An empty slot binds the white texture with its mask bit clear, so no unit keeps the
            // previous item's texture. Sampler 0 means no sampler object, and the texture's own
            // filters apply.
            GLuint sampler = 0, id = white;
            if (s.texture) {
                // Base colour and emissive images hold colours and are read as sRGB. The
                // metallic-roughness, normal and occlusion images hold plain data that decoding
                // would distort.
                id = Texture(s.texture, i == 0 || i == 4, &sampler);
                mask |= 1 << i;
            }
            glActiveTexture(GLenum(GL_TEXTURE0 + i));
            glBindTexture(GL_TEXTURE_2D, id);
            glBindSampler(GLuint(i), sampler);
        }
        glUniform1i(mu.texMask, mask);
        glUniformMatrix3fv(mu.uvXf, kSlots, GL_FALSE, xf);
        glUniform1iv(mu.uvSet, kSlots, sets);
        if (d.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
    }

    void DrawSub(const DrawItem& it) const {
        const GpuMesh& m = meshes[it.mesh];
        const GpuMesh::Sub& s = m.subs[it.sub];
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, s.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(s.offset));
    }

    // The program has to be chosen first, since the uniform calls that follow use its locations. A
    // mirrored transform reverses the triangles' winding, so the front face is switched for it;
    // otherwise culling would remove the visible side. The winding stays set afterwards, and
    // RenderScene restores it after each pass.
    void DrawMeshItem(const DrawItem& it) {
        UseMeshProgram(Variant(*it.mat, it.style));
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

    // Key of the scene now held in the shadow texture; 0 means the texture must be drawn again
    // before use.
    uint64_t shadowKey = 0;
    // Folds the bytes of everything the shadow pass depends on here into one number: light
    // direction, drawn bounds, and the slot, submesh, matrix and material address of each item
    // that is not blended. The camera is left out, which is why moving it keeps the key. Queue
    // order counts, so drawing the same items in another order gives a new key.
    uint64_t ShadowKey() const {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&](const void* p, size_t n) {
            auto* b = static_cast<const uint8_t*>(p);
            for (size_t i = 0; i < n; ++i)
                h = (h ^ b[i]) * 1099511628211ull;
        };
        mix(&lighting.keyDir, sizeof lighting.keyDir);
        mix(&drawn, sizeof drawn);
        for (const auto& it : queue) {
            if (it.blend) continue;
            mix(&it.mesh, sizeof it.mesh);
            mix(&it.sub, sizeof it.sub);
            mix(it.world.m, sizeof it.world.m);
            const vt::Material* m = it.mat;
            mix(&m, sizeof m);
        }
        return h | 1; // never 0, which means "no map"
    }

    void ShadowPass() {
        // Fit an orthographic light view around what is drawn (and the ground it shades).
        Vec3 c = drawn.Center();
        // The extra 1.6 leaves room around the objects for ground that receives the shadow. The
        // lower limit keeps a single point or flat-empty scene from dividing by zero in Ortho.
        float r = std::max(drawn.Radius() * 1.6f, 1e-3f);
        Vec3 dir = -lighting.keyDir; // light travels this way
        // Looking straight up or down makes the usual up vector parallel to the view direction,
        // which leaves the rotation undefined; z serves as up in that case.
        Quat rot = Quat::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3::Up());
        // The eye sits 2r back along the light and the depth range is 4r, so the centre falls in
        // the middle. For a drawn radius of 1, r is 1.6, the eye is 3.2 away and depth runs from 0
        // to 6.4.
        Mat4 lightView = Mat4::LookAt(c - dir * (r * 2.0f), rot);
        Mat4 lightProj = Ortho(r, r, 0.0f, r * 4.0f);
        shadowViewProj = lightProj * lightView;
        // Moves clip coordinates from -1..1 to the 0..1 used for texture lookup and depth
        // comparison: -1 becomes 0, 0 becomes 0.5 and 1 becomes 1.
        Mat4 bias;
        bias.at(0, 0) = bias.at(1, 1) = bias.at(2, 2) = 0.5f;
        bias.at(0, 3) = bias.at(1, 3) = bias.at(2, 3) = 0.5f;
        shadowMatrix = bias * shadowViewProj;

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, kShadowSize, kShadowSize);
        // glClear obeys the depth mask, so writing has to be on before the clear.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Both sides of a surface cast a shadow, so open or single-sided shapes block light from
        // either direction.
        glDisable(GL_CULL_FACE);
        glUseProgram(depthProg);
        glUniformMatrix4fv(depthViewProj, 1, GL_FALSE, shadowViewProj.m);
        glUniform1i(depthTex, 0);
        glActiveTexture(GL_TEXTURE0);
        for (const auto& it : queue) {
            if (it.blend) continue;
            const vt::Material& d = *it.mat;
            // Only a masked material with a base texture needs the alpha test here; without one it
            // is drawn solid. The uniforms and texture for the test are set only when this is
            // true.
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
                // Asking for the sRGB version shares the upload with the colour pass, where the
                // base texture is slot 0. sRGB decoding does not touch alpha, so the cutoff test
                // reads the same values.
                GLuint id = Texture(d.baseColorTexture.texture, true, &sampler);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, id);
                glBindSampler(0, sampler);
            }
            DrawSub(it);
        }
    }
};

// Only allocates Impl and touches no GL, so a Renderer can be built before a context exists; GL
// objects start with Init.
Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the owned Impl needs its complete type.
Renderer::~Renderer() = default;

// Builds all programs and fixed GL objects. Returns false at the first failed stage with `error`
// set; objects made up to then are released by Impl's destructor.
bool Renderer::Init(std::string& error) {
    Impl& r = *impl_;
    // Indexed by the value Variant returns: entry 1 has the mask define, entry 2 the normal map
    // define and entry 3 both.
    const char* defines[4] = {"", "#define ALPHA_MASK\n", "#define NORMAL_MAP\n",
                              "#define ALPHA_MASK\n#define NORMAL_MAP\n"};
    const char* samplerNames[5] = {"uBaseTex", "uMrTex", "uNormalTex", "uOccTex", "uEmTex"};
    for (int v = 0; v < 4; ++v) {
        auto& mp = r.mesh[v];
        mp.prog = Program(shaders::kMeshVertex, shaders::kMeshFragment, error, shaders::kCommon, defines[v]);
        if (!mp.prog) return false;
        auto u = [&](const char* n) { return glGetUniformLocation(mp.prog, n); };
        mp.mu = {u("uModel"),       u("uNormalMatrix"), u("uViewProj"),
                 u("uBaseColor"),   u("uEmissive"),     u("uMetallic"),
                 u("uRoughness"),   u("uNormalScale"),  u("uOcclusionStrength"),
                 u("uAlphaCutoff"), u("uOpacity"),      u("uAlphaMode"),
                 u("uTexMask"),     u("uHasTangents"),  u("uUnlit"),
                 u("uDetSign"),     u("uCameraPos"),    u("uUvXf"),
                 u("uUvSet")};
        // Sampler units are uniforms of the program and keep their value, so setting them once
        // here is enough. The program must be bound for it.
        glUseProgram(mp.prog);
        for (int i = 0; i < 5; ++i)
            glUniform1i(u(samplerNames[i]), i);
        mp.common = CommonLocations(mp.prog);
    }
    r.depthProg = Program(shaders::kDepthVertex, shaders::kDepthFragment, error);
    r.bgProg = Program(shaders::kBackgroundVertex, shaders::kBackgroundFragment, error);
    r.groundProg = Program(shaders::kGroundVertex, shaders::kGroundFragment, error, shaders::kCommon);
    r.lineProg = Program(shaders::kLineVertex, shaders::kLineFragment, error);
    r.spriteProg = Program(shaders::kSpriteVertex, shaders::kSpriteFragment, error);
    // Checked together after all five builds, so if several fail, `error` holds the message of the
    // last one.
    if (!r.depthProg || !r.bgProg || !r.groundProg || !r.lineProg || !r.spriteProg) return false;
    r.spriteView = glGetUniformLocation(r.spriteProg, "uView");
    r.spriteProj = glGetUniformLocation(r.spriteProg, "uProj");

    r.groundCommon = CommonLocations(r.groundProg);
    auto d = [&](const char* n) { return glGetUniformLocation(r.depthProg, n); };
    r.depthModel = d("uModel");
    r.depthViewProj = d("uViewProj");
    r.depthMasked = d("uMasked");
    r.depthCutoff = d("uAlphaCutoff");
    r.depthBaseAlpha = d("uBaseAlpha");
    r.depthUvXf = d("uUvXf");
    r.depthUvSet = d("uUvSet");
    r.depthTex = d("uBaseTex");
    r.bgTop = glGetUniformLocation(r.bgProg, "uTop");
    r.bgBottom = glGetUniformLocation(r.bgProg, "uBottom");
    r.bgAspect = glGetUniformLocation(r.bgProg, "uAspect");
    r.groundCenter = glGetUniformLocation(r.groundProg, "uCenter");
    r.groundRadius = glGetUniformLocation(r.groundProg, "uRadius");
    r.groundViewProj = glGetUniformLocation(r.groundProg, "uViewProj");
    r.groundFootprint = glGetUniformLocation(r.groundProg, "uFootprint");
    r.lineViewProj = glGetUniformLocation(r.lineProg, "uViewProj");

    // Passes that fetch no vertex attributes still need a vertex array bound in a core profile;
    // this empty one serves the background and the ground.
    glGenVertexArrays(1, &r.emptyVao);
    glGenVertexArrays(1, &r.lineVao);
    glGenBuffers(1, &r.lineVbo);
    glBindVertexArray(r.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, r.lineVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, color)));
    glGenVertexArrays(1, &r.spriteVao);
    glGenBuffers(1, &r.spriteVbo);
    glBindVertexArray(r.spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, r.spriteVbo);
    // The two attributes below read a sprite as two groups of four floats, the second being its
    // colour. Padding or an added field would break that layout, and this stops the build.
    static_assert(sizeof(Sprite) == 8 * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite), nullptr);
    // Divisor 1 advances the attribute once per instance, so the four corners of a quad all read
    // the same sprite.
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite),
                          reinterpret_cast<void*>(offsetof(Sprite, color)));
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);

    // One white texel, bound wherever a texture is missing. It has no mipmaps, hence the nearest
    // filter instead of GL's default, which would need them.
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &r.white);
    glBindTexture(GL_TEXTURE_2D, r.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &r.shadowTex);
    glBindTexture(GL_TEXTURE_2D, r.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of comparing a reference depth with the stored one rather than
    // the depth itself: lit where the reference is less than or equal. With linear filtering, GL
    // may blend neighbouring comparison results, which softens the shadow edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &r.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, r.shadowTex, 0);
    // The framebuffer has only a depth attachment, so colour drawing and reading must be turned
    // off for it to count as complete. Both settings belong to this framebuffer and do not affect
    // the others.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "shadow framebuffer is incomplete";
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    r.queue.reserve(1024);
    r.blendOrder.reserve(256);
    r.opaqueOrder.reserve(1024);
    lines_.depthTested.reserve(4096);
    lines_.overlay.reserve(1024);
    sprites_.reserve(4096);
    return true;
}

// Stores copies of the camera and lighting, so later changes by the caller do not reach this
// frame. Matrices must be ready before Draw, which uses the view for sorting depths. Everything
// queued for the previous frame is discarded here.
void Renderer::BeginFrame(int width, int height, const Camera& camera, const Lighting& lighting) {
    Impl& r = *impl_;
    // A minimised window can report size 0; one pixel keeps the aspect ratio finite and the
    // storage sizes valid.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    r.EnsureTarget(width_, height_);
    r.camera = camera;
    r.lighting = lighting;
    r.view = camera.View();
    r.proj = camera.Projection(float(width_) / float(height_));
    r.viewProj = r.proj * r.view;
    viewProj_ = r.viewProj;
    r.queue.clear();
    r.drawn = Bounds{};
    lines_.Clear();
    sprites_.clear();
    // Runs on frames 120, 240 and so on, to spare the scan on the rest. It comes after the queue
    // is cleared, so no queued item can refer to a slot that is freed.
    if (++r.frameCount % 120 == 0) r.Collect();
}

// Queues one item per submesh. Meshes without positions or submeshes are skipped and do not widen
// the drawn bounds. Must be called between BeginFrame and RenderScene.
void Renderer::Draw(const std::shared_ptr<const vt::Mesh>& mesh,
                    std::span<const std::shared_ptr<vt::Material>> materials, const Mat4& world,
                    const DrawStyle& style) {
    Impl& r = *impl_;
    if (!mesh || mesh->positions.empty() || mesh->submeshes.empty()) return;
    uint32_t index = r.MeshIndex(mesh);
    const GpuMesh& g = r.meshes[index];
    const vt::Bounds& b = mesh->bounds;
    // All eight corners are transformed, not just min and max, because a rotated box can have its
    // extremes at any of them.
    for (int k = 0; k < 8; ++k)
        r.drawn.Add(world.MultiplyPoint(
            {k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z}));
    for (uint32_t s = 0; s < g.subs.size(); ++s) {
        // Skip submeshes with less than one whole triangle. The counter still advances, so later
        // submeshes keep their own material index.
        if (!g.subs[s].count) continue;
        const vt::Material* mat =
            s < materials.size() && materials[s] ? materials[s].get() : &r.defaultMaterial;
        float vz[4];
        // Depth of the submesh centre along the view direction, larger when farther away. One
        // value per submesh means that sorting works on whole submeshes, not on triangles.
        r.view.Transform(world.MultiplyPoint(g.subs[s].center), vz);
        bool blend = mat->alphaMode == vt::AlphaMode::Blend || style.opacity < 1.0f;
        r.queue.push_back({index, s, mat, world, style, vz[2], blend});
    }
}

// Gives outside code the same cached texture that materials use, uploading it if needed. A null
// texture yields the white one, never 0.
unsigned Renderer::TextureId(const std::shared_ptr<const vt::Texture>& texture, bool srgb) {
    return texture ? impl_->Texture(texture, srgb, nullptr) : impl_->white;
}

// Returns 0 until the first BeginFrame has created the target.
unsigned Renderer::SceneFramebuffer() const {
    return impl_->msFbo;
}

void Renderer::RenderScene() {
    Impl& r = *impl_;
    trianglesLastFrame_ = 0;
    bool anyOpaque = false;
    for (const auto& it : r.queue)
        anyOpaque |= !it.blend;
    // Shadows need an opaque or masked caster and valid bounds to fit the light view. The result
    // is written back to the frame's lighting, so SetCommon also tells the shaders when there is
    // no usable map.
    bool shadows = r.lighting.shadows && anyOpaque && r.drawn.valid;
    r.lighting.shadows = shadows;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The shadow map only changes when what casts it moves: orbiting cameras reuse it.
    if (shadows) {
        uint64_t key = r.ShadowKey();
        if (key != r.shadowKey) r.ShadowPass();
        r.shadowKey = key;
    } else {
        // Forget the old map, so the first frame that has shadows again draws a new one.
        r.shadowKey = 0;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, r.msFbo);
    glViewport(0, 0, width_, height_);
    // The target stores sRGB. With this on, GL encodes shader output on write and blends in linear
    // light.
    glEnable(GL_FRAMEBUFFER_SRGB);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);

    // Background.
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(r.bgProg);
    const Lighting& l = r.lighting;
    glUniform3f(r.bgTop, l.backgroundTop.r, l.backgroundTop.g, l.backgroundTop.b);
    glUniform3f(r.bgBottom, l.backgroundBottom.r, l.backgroundBottom.g, l.backgroundBottom.b);
    glUniform1f(r.bgAspect, float(width_) / float(height_));
    glBindVertexArray(r.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);

    // Bound after the shadow pass, on the unit SetCommon names. Clearing the sampler object on
    // that unit lets the texture's own compare mode apply.
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_2D, r.shadowTex);
    glBindSampler(5, 0);

    // Opaque and masked surfaces.
    // Nearest first, so early depth rejection skips hidden inner parts.
    r.current = nullptr;
    r.frameProgramsReady = 0;
    r.blendOrder.clear();
    r.opaqueOrder.clear();
    for (uint32_t i = 0; i < r.queue.size(); ++i)
        (r.queue[i].blend ? r.blendOrder : r.opaqueOrder).push_back(i);
    std::sort(r.opaqueOrder.begin(), r.opaqueOrder.end(),
              [&](uint32_t a, uint32_t b) { return r.queue[a].depth < r.queue[b].depth; });
    for (uint32_t i : r.opaqueOrder) {
        r.DrawMeshItem(r.queue[i]);
        trianglesLastFrame_ += r.meshes[r.queue[i].mesh].subs[r.queue[i].sub].triangles;
    }
    glFrontFace(GL_CCW);

    // Ground: multiplies the background by the key shadow and a soft contact shade.
    if (l.groundShadow && r.drawn.valid) {
        // NaN asks for automatic placement at the lowest point drawn; any other value is used as
        // given.
        float groundY = std::isnan(l.groundY) ? r.drawn.min.y : l.groundY;
        Vec3 c = r.drawn.Center();
        Vec3 ext = r.drawn.max - r.drawn.min;
        float footprint = std::max(ext.x, ext.z) * 0.5f;
        // Large enough for both tall and wide scenes. Extents of 2, 1 and 4 give a footprint of 2
        // and a drawn radius of about 2.29, so the choice is between 5.73 and 6, and the ground
        // gets radius 6.
        float radius = std::max(r.drawn.Radius() * 2.5f, footprint * 3.0f);
        glUseProgram(r.groundProg);
        r.SetCommon(r.groundCommon);
        glUniform3f(r.groundCenter, c.x, groundY, c.z);
        glUniform1f(r.groundRadius, radius);
        glUniform1f(r.groundFootprint, std::max(footprint, 1e-4f));
        glUniformMatrix4fv(r.groundViewProj, 1, GL_FALSE, r.viewProj.m);
        glEnable(GL_BLEND);
        // The result is source times destination, so the ground can only darken: an output of 1
        // leaves the pixel as it was and 0.5 halves it.
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the ground slightly away from the viewer, so surfaces lying exactly on it win the
        // depth test instead of flickering.
        glPolygonOffset(1.0f, 1.0f);
        glBindVertexArray(r.emptyVao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    auto drawLines = [&](const std::vector<LineVertex>& v) {
        if (v.empty()) return;
        glUseProgram(r.lineProg);
        glUniformMatrix4fv(r.lineViewProj, 1, GL_FALSE, r.viewProj.m);
        glBindVertexArray(r.lineVao);
        glBindBuffer(GL_ARRAY_BUFFER, r.lineVbo);
        size_t bytes = v.size() * sizeof(LineVertex);
        // Grow to at least double, so that slowly rising counts do not reallocate each frame: with
        // 1000 bytes allocated, 1200 gives 2000, while 3000 gives 3000. The buffer name stays the
        // same, so the vertex array set up in Init remains valid.
        if (bytes > r.lineCapacity) {
            r.lineCapacity = std::max(bytes, r.lineCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.lineCapacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), v.data());
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_LINES, 0, GLsizei(v.size()));
        glDisable(GL_BLEND);
    };
    // Drawn before the blended surfaces and with depth writes on, so a line behind glass shows
    // through it and a line in front hides it.
    drawLines(lines_.depthTested);

    // Blended surfaces, farthest first.
    if (!r.blendOrder.empty()) {
        std::sort(r.blendOrder.begin(), r.blendOrder.end(),
                  [&](uint32_t a, uint32_t b) { return r.queue[a].depth > r.queue[b].depth; });
        // The ground and line programs have been bound since the opaque pass, so the remembered
        // mesh program no longer matches GL's state.
        r.current = nullptr;
        glEnable(GL_BLEND);
        // Alpha uses its own rule, a + d * (1 - a), so covering a pixel never makes the target
        // less opaque: 0.5 over 1 stays 1. A single rule for all channels would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are tested against depth but do not write it, so one cannot cut away
        // another that overlaps it.
        glDepthMask(GL_FALSE);
        for (uint32_t i : r.blendOrder) {
            r.DrawMeshItem(r.queue[i]);
            trianglesLastFrame_ += r.meshes[r.queue[i].mesh].subs[r.queue[i].sub].triangles;
        }
        glFrontFace(GL_CCW);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Sprites, farthest first, over everything they are not behind.
    if (!sprites_.empty()) {
        const Mat4& v = r.view;
        // Only the rotation part of the view's depth row is used. The missing translation is the
        // same for every sprite and cannot change their order.
        auto depth = [&v](const Sprite& sp) {
            return v.at(2, 0) * sp.position.x + v.at(2, 1) * sp.position.y + v.at(2, 2) * sp.position.z;
        };
        std::sort(sprites_.begin(), sprites_.end(),
                  [&](const Sprite& a, const Sprite& b) { return depth(a) > depth(b); });
        glUseProgram(r.spriteProg);
        glUniformMatrix4fv(r.spriteView, 1, GL_FALSE, r.view.m);
        glUniformMatrix4fv(r.spriteProj, 1, GL_FALSE, r.proj.m);
        glBindVertexArray(r.spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, r.spriteVbo);
        size_t bytes = sprites_.size() * sizeof(Sprite);
        if (bytes > r.spriteCapacity) {
            r.spriteCapacity = std::max(bytes, r.spriteCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.spriteCapacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), sprites_.data());
        glEnable(GL_BLEND);
        // Source colour is added without scaling by alpha, so sprite colours must already be
        // multiplied by it. A colour with alpha 0 then adds pure light.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(sprites_.size()));
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Overlay lines come last and ignore depth, so no surface or sprite covers them.
    glDisable(GL_DEPTH_TEST);
    drawLines(lines_.overlay);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
}

// Resolves the samples into the single-sampled texture. Source and destination rectangles must be
// the same size for a multisampled source, so any scaling is left to BlitToWindow. Drawing done in
// the scene framebuffer after this call does not reach the resolved image.
void Renderer::FinishFrame() {
    Impl& r = *impl_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r.resolveFbo);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns tightly packed RGBA with the top row first, taken from the resolved image, so
// FinishFrame must have run. The rows are flipped in place by swapping pairs: at height 5, row 0
// trades with 4 and 1 with 3, while row 2 stays.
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
    // Alpha is a by-product of blending, so it is set to opaque for whoever stores or shows the
    // image.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
}

void Renderer::BlitToWindow(int windowWidth, int windowHeight) const {
    const Impl& r = *impl_;
    // The resolved pixels are already sRGB encoded; with conversion off they are copied as they
    // are and not encoded a second time. RenderScene turns it on again for the next frame.
    glDisable(GL_FRAMEBUFFER_SRGB);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The source is single-sampled, so scaling and linear filtering are allowed here, and the
    // window may differ in size from the rendered image.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace vt::render

#include "model.hpp"

#include "engine/content/content.hpp"
#include "gltf_guard.hpp"
#include "gltf_images.hpp"
#include "gltf_prepare.hpp"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>

namespace vt::render {

namespace {

// A load failure carries its one-line reason up to LoadModel.
struct LoadError {
    std::string what;
};

[[noreturn]] void Fail(std::string what) {
    throw LoadError{std::move(what)};
}

// The parser's first line, with a data: URI it quotes cut to its start and length: the URI may be
// hundreds of megabytes.
std::string FirstLine(const std::string& s) {
    size_t b = s.find_first_not_of(" \n\r\t");
    if (b == std::string::npos) return {};
    size_t e = s.find_first_of("\n\r", b);
    std::string line = s.substr(b, e == std::string::npos ? std::string::npos : e - b);
    for (size_t at = line.find("data:"); at != std::string::npos; at = line.find("data:", at + 1)) {
        size_t end = line.find_first_of(" '\"", at);
        size_t length = (end == std::string::npos ? line.size() : end) - at;
        if (length <= 60) continue;
        line.replace(at, length, line.substr(at, 40) + "... (" + std::to_string(length) + " characters)");
    }
    return line;
}

int ComponentBytes(int ct) {
    switch (ct) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_INT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        return 0;
    }
}

float ReadComponent(const uint8_t* p, int ct, bool normalized) {
    switch (ct) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return normalized ? p[0] / 255.0f : float(p[0]);
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
        auto v = static_cast<int8_t>(p[0]);
        return normalized ? std::max(v / 127.0f, -1.0f) : float(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return normalized ? v / 65535.0f : float(v);
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return normalized ? std::max(v / 32767.0f, -1.0f) : float(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return float(v);
    }
    case TINYGLTF_COMPONENT_TYPE_INT: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return float(v);
    }
    default:
        return 0;
    }
}

uint32_t ReadIndex(const uint8_t* p, int ct) {
    switch (ct) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return p[0];
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default:
        return 0;
    }
}

// Checked view of one element stream inside a buffer.
struct Stream {
    const uint8_t* data = nullptr; // null: all zeros (accessor without a buffer view)
    size_t count = 0, stride = 0;
    int comps = 0, ct = 0;
    bool normalized = false;
};

Stream OpenView(const tinygltf::Model& m, int viewIndex, size_t byteOffset, size_t count, int comps, int ct,
                size_t declaredStride, const std::string& what) {
    if (viewIndex < 0 || size_t(viewIndex) >= m.bufferViews.size())
        Fail(what + " refers to missing buffer view " + std::to_string(viewIndex));
    const auto& view = m.bufferViews[size_t(viewIndex)];
    if (view.buffer < 0 || size_t(view.buffer) >= m.buffers.size())
        Fail(what + " refers to missing buffer " + std::to_string(view.buffer));
    const auto& buf = m.buffers[size_t(view.buffer)];
    size_t elem = size_t(comps) * size_t(ComponentBytes(ct));
    size_t stride = declaredStride ? declaredStride : elem;
    if (view.byteOffset > buf.data.size() || view.byteLength > buf.data.size() - view.byteOffset)
        Fail(what + ": buffer view " + std::to_string(viewIndex) + " runs past the end of its buffer (" +
             std::to_string(buf.data.size()) + " bytes)");
    if (count > 0) {
        // Compare without overflow: offset + stride*(count-1) + elem <= byteLength.
        size_t avail = view.byteLength;
        if (byteOffset > avail || elem > avail - byteOffset ||
            (count > 1 && (avail - byteOffset - elem) / stride < count - 1))
            Fail(what + " reads past the end of buffer view " + std::to_string(viewIndex));
    }
    Stream s;
    s.data = buf.data.data() + view.byteOffset + byteOffset;
    s.count = count;
    s.stride = stride;
    s.comps = comps;
    s.ct = ct;
    return s;
}

// Reads any accessor as floats (sparse substitution applied), `comps` values per element.
std::vector<float> ReadFloats(const tinygltf::Model& m, int index, int wantComps, const std::string& what) {
    if (index < 0 || size_t(index) >= m.accessors.size())
        Fail(what + " refers to missing accessor " + std::to_string(index));
    const auto& a = m.accessors[size_t(index)];
    int comps = ComponentsOf(a.type);
    if (comps != wantComps)
        Fail(what + " accessor " + std::to_string(index) + " has " + std::to_string(comps) +
             " components, expected " + std::to_string(wantComps));
    if (!ComponentBytes(a.componentType))
        Fail(what + " accessor " + std::to_string(index) + " has an unknown component type");
    std::vector<float> out;
    if (a.bufferView >= 0) {
        size_t declared = 0;
        const auto* view =
            size_t(a.bufferView) < m.bufferViews.size() ? &m.bufferViews[size_t(a.bufferView)] : nullptr;
        if (view) declared = view->byteStride;
        Stream s = OpenView(m, a.bufferView, a.byteOffset, a.count, comps, a.componentType, declared, what);
        out.resize(a.count * size_t(comps));
        int cb = ComponentBytes(a.componentType);
        for (size_t i = 0; i < a.count; ++i)
            for (int c = 0; c < comps; ++c)
                out[i * size_t(comps) + size_t(c)] =
                    ReadComponent(s.data + i * s.stride + size_t(c * cb), a.componentType, a.normalized);
    } else {
        if (a.count > (size_t(1) << 26)) Fail(what + " accessor " + std::to_string(index) + " is too large");
        out.assign(a.count * size_t(comps), 0.0f);
    }
    if (a.sparse.isSparse && a.sparse.count > 0) {
        auto n = size_t(a.sparse.count);
        int ict = a.sparse.indices.componentType;
        if (ict != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && ict != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
            ict != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            Fail(what + " sparse indices have a bad component type");
        Stream idx =
            OpenView(m, a.sparse.indices.bufferView, size_t(std::max(0, a.sparse.indices.byteOffset)), n, 1,
                     ict, 0, what + " sparse indices");
        Stream val = OpenView(m, a.sparse.values.bufferView, size_t(std::max(0, a.sparse.values.byteOffset)),
                              n, comps, a.componentType, 0, what + " sparse values");
        int cb = ComponentBytes(a.componentType);
        for (size_t i = 0; i < n; ++i) {
            uint32_t target = ReadIndex(idx.data + i * idx.stride, ict);
            if (target >= a.count) Fail(what + " sparse index out of range");
            for (int c = 0; c < comps; ++c)
                out[target * size_t(comps) + size_t(c)] =
                    ReadComponent(val.data + i * val.stride + size_t(c * cb), a.componentType, a.normalized);
        }
    }
    for (float f : out)
        if (!std::isfinite(f)) Fail(what + " accessor " + std::to_string(index) + " holds NaN or infinity");
    return out;
}

std::vector<uint32_t> ReadIndices(const tinygltf::Model& m, int index, size_t vertexCount,
                                  const std::string& what) {
    if (index < 0 || size_t(index) >= m.accessors.size())
        Fail(what + " refers to missing index accessor " + std::to_string(index));
    const auto& a = m.accessors[size_t(index)];
    int ct = a.componentType;
    if (a.type != TINYGLTF_TYPE_SCALAR ||
        (ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
         ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
        Fail(what + " indices must be unsigned integer scalars");
    if (a.bufferView < 0) Fail(what + " indices have no buffer view");
    Stream s = OpenView(m, a.bufferView, a.byteOffset, a.count, 1, ct, 0, what + " indices");
    std::vector<uint32_t> out(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        out[i] = ReadIndex(s.data + i * s.stride, ct);
        if (out[i] >= vertexCount)
            Fail(what + " index " + std::to_string(out[i]) + " is out of range (" +
                 std::to_string(vertexCount) + " vertices)");
    }
    return out;
}

// Mirror across z: glTF is right-handed, the engine left-handed.
Vec3 MirrorPoint(Vec3 p) {
    return {p.x, p.y, -p.z};
}
Quat MirrorQuat(Quat q) {
    return {-q.x, -q.y, q.z, q.w};
}

TextureSlot Slot(const tinygltf::Model& m, int index, int texCoord, const tinygltf::ExtensionMap& ext,
                 const std::string& what, std::vector<std::string>& warnings) {
    TextureSlot s;
    if (index >= 0 && size_t(index) >= m.textures.size()) {
        WarnOnce(warnings,
                 what + " refers to missing texture " + std::to_string(index) + "; drawn without it");
        return s;
    }
    s.texture = index;
    s.texCoord = texCoord == 1 ? 1 : 0;
    auto it = ext.find("KHR_texture_transform");
    if (it != ext.end() && it->second.IsObject()) {
        const auto& v = it->second;
        float off[2] = {0, 0}, sc[2] = {1, 1}, rot = 0;
        if (v.Has("offset") && v.Get("offset").ArrayLen() == 2)
            off[0] = float(v.Get("offset").Get(0).GetNumberAsDouble()),
            off[1] = float(v.Get("offset").Get(1).GetNumberAsDouble());
        if (v.Has("scale") && v.Get("scale").ArrayLen() == 2)
            sc[0] = float(v.Get("scale").Get(0).GetNumberAsDouble()),
            sc[1] = float(v.Get("scale").Get(1).GetNumberAsDouble());
        if (v.Has("rotation") && v.Get("rotation").IsNumber())
            rot = float(v.Get("rotation").GetNumberAsDouble());
        if (v.Has("texCoord") && v.Get("texCoord").IsNumber())
            s.texCoord = v.Get("texCoord").GetNumberAsInt() == 1;
        // T * R * S as the extension defines it.
        float c = std::cos(rot), sn = std::sin(rot);
        s.uvTransform[0] = c * sc[0];
        s.uvTransform[1] = -sn * sc[0];
        s.uvTransform[2] = sn * sc[1];
        s.uvTransform[3] = c * sc[1];
        s.uvTransform[4] = off[0];
        s.uvTransform[5] = off[1];
    }
    return s;
}

// Factors of the material extensions (their textures are not read).
void ReadLayers(const tinygltf::ExtensionMap& ext, vt::MaterialLayers& l) {
    auto get = [&](const char* name) -> const tinygltf::Value* {
        auto it = ext.find(name);
        return it != ext.end() && it->second.IsObject() ? &it->second : nullptr;
    };
    auto num = [](const tinygltf::Value& v, const char* key, float fallback) {
        if (!v.Has(key) || !v.Get(key).IsNumber()) return fallback;
        double d = v.Get(key).GetNumberAsDouble();
        return std::isfinite(d) ? float(d) : fallback;
    };
    auto vec3 = [](const tinygltf::Value& v, const char* key, Vec3 fallback) {
        if (!v.Has(key) || v.Get(key).ArrayLen() != 3) return fallback;
        float c[3];
        for (int i = 0; i < 3; ++i) {
            double d = v.Get(key).Get(i).GetNumberAsDouble();
            if (!std::isfinite(d)) return fallback;
            c[i] = float(d);
        }
        return Vec3{c[0], c[1], c[2]};
    };
    l.unlit = ext.count("KHR_materials_unlit") > 0;
    if (auto* v = get("KHR_materials_clearcoat")) {
        l.clearcoat = std::clamp(num(*v, "clearcoatFactor", 0), 0.0f, 1.0f);
        l.clearcoatRoughness = std::clamp(num(*v, "clearcoatRoughnessFactor", 0), 0.0f, 1.0f);
    }
    if (auto* v = get("KHR_materials_sheen")) {
        l.sheenColor = vec3(*v, "sheenColorFactor", {0, 0, 0});
        l.sheenRoughness = std::clamp(num(*v, "sheenRoughnessFactor", 0), 0.0f, 1.0f);
    }
    if (auto* v = get("KHR_materials_transmission"))
        l.transmission = std::clamp(num(*v, "transmissionFactor", 0), 0.0f, 1.0f);
    if (auto* v = get("KHR_materials_ior")) l.ior = std::clamp(num(*v, "ior", 1.5f), 1.0f, 5.0f);
    if (auto* v = get("KHR_materials_specular")) {
        l.specular = std::clamp(num(*v, "specularFactor", 1), 0.0f, 1.0f);
        l.specularColor = vec3(*v, "specularColorFactor", {1, 1, 1});
    }
    if (auto* v = get("KHR_materials_volume")) {
        l.thickness = std::max(0.0f, num(*v, "thicknessFactor", 0));
        l.attenuationDistance = std::max(0.0f, num(*v, "attenuationDistance", 0));
        l.attenuationColor = vec3(*v, "attenuationColor", {1, 1, 1});
    }
}

void ReadMaterials(const tinygltf::Model& m, ModelData& out) {
    for (size_t i = 0; i < m.materials.size(); ++i) {
        const auto& src = m.materials[i];
        std::string what = "material " + std::to_string(i);
        MaterialData d;
        d.name = src.name;
        const auto& pbr = src.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
            d.baseColor = {float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]),
                           float(pbr.baseColorFactor[2]), float(pbr.baseColorFactor[3])};
        d.metallic = std::clamp(float(pbr.metallicFactor), 0.0f, 1.0f);
        d.roughness = std::clamp(float(pbr.roughnessFactor), 0.0f, 1.0f);
        if (src.emissiveFactor.size() == 3)
            d.emissive = {float(src.emissiveFactor[0]), float(src.emissiveFactor[1]),
                          float(src.emissiveFactor[2])};
        auto strength = src.extensions.find("KHR_materials_emissive_strength");
        if (strength != src.extensions.end() && strength->second.Has("emissiveStrength"))
            d.emissive *= float(strength->second.Get("emissiveStrength").GetNumberAsDouble());
        ReadLayers(src.extensions, d.layers);
        // Only the layers' factors are read; say once per extension when a file gives textures.
        for (const auto& [name, value] : src.extensions) {
            if (!value.IsObject() || name.rfind("KHR_materials_", 0) != 0) continue;
            bool textured = false;
            for (const auto& key : value.Keys())
                textured |= key.size() > 7 && key.compare(key.size() - 7, 7, "Texture") == 0;
            std::string w = "textures of " + name + " are not read; its factors are";
            if (textured && std::find(out.warnings.begin(), out.warnings.end(), w) == out.warnings.end())
                out.warnings.push_back(w);
        }
        d.baseColorTex = Slot(m, pbr.baseColorTexture.index, pbr.baseColorTexture.texCoord,
                              pbr.baseColorTexture.extensions, what, out.warnings);
        d.metalRoughTex = Slot(m, pbr.metallicRoughnessTexture.index, pbr.metallicRoughnessTexture.texCoord,
                               pbr.metallicRoughnessTexture.extensions, what, out.warnings);
        d.normalTex = Slot(m, src.normalTexture.index, src.normalTexture.texCoord,
                           src.normalTexture.extensions, what, out.warnings);
        d.normalScale = float(src.normalTexture.scale);
        d.occlusionTex = Slot(m, src.occlusionTexture.index, src.occlusionTexture.texCoord,
                              src.occlusionTexture.extensions, what, out.warnings);
        d.occlusionStrength = float(src.occlusionTexture.strength);
        d.emissiveTex = Slot(m, src.emissiveTexture.index, src.emissiveTexture.texCoord,
                             src.emissiveTexture.extensions, what, out.warnings);
        if (src.alphaMode == "MASK")
            d.alphaMode = AlphaMode::Mask;
        else if (src.alphaMode == "BLEND")
            d.alphaMode = AlphaMode::Blend;
        else if (!src.alphaMode.empty() && src.alphaMode != "OPAQUE")
            WarnOnce(out.warnings,
                     what + " has unknown alphaMode '" + Excerpt(src.alphaMode, 40) + "'; drawn opaque");
        d.alphaCutoff = float(src.alphaCutoff);
        d.doubleSided = src.doubleSided;
        out.materials.push_back(std::move(d));
    }
}

void ComputeFlatNormals(PrimitiveData& p) {
    // Flat shading: give every triangle its own vertices.
    if (!p.indices.empty()) {
        std::vector<float> v;
        v.reserve(p.indices.size() * kVertexFloats);
        for (uint32_t i : p.indices)
            v.insert(v.end(), p.vertices.begin() + i * kVertexFloats,
                     p.vertices.begin() + (i + 1) * kVertexFloats);
        p.vertices.swap(v);
        // Per-vertex skin and morph data follow the vertices they belong to.
        auto expand = [&](auto& arr, size_t per) {
            if (arr.empty()) return;
            std::remove_reference_t<decltype(arr)> e;
            e.reserve(p.indices.size() * per);
            for (uint32_t i : p.indices)
                e.insert(e.end(), arr.begin() + i * per, arr.begin() + (i + 1) * per);
            arr.swap(e);
        };
        expand(p.joints, 4);
        expand(p.weights, 4);
        for (auto& d : p.morphPositions)
            expand(d, 3);
        for (auto& d : p.morphNormals)
            expand(d, 3);
        p.indices.clear();
    }
    size_t n = p.VertexCount();
    for (size_t t = 0; t + 2 < n; t += 3) {
        float* a = &p.vertices[t * kVertexFloats];
        float* b = a + kVertexFloats;
        float* c = b + kVertexFloats;
        Vec3 pa{a[0], a[1], a[2]}, pb{b[0], b[1], b[2]}, pc{c[0], c[1], c[2]};
        // Mirrored positions: the cross product flips with the handedness.
        Vec3 nrm = Vec3::Cross(pc - pa, pb - pa).Normalized();
        for (float* v : {a, b, c})
            v[3] = nrm.x, v[4] = nrm.y, v[5] = nrm.z;
    }
}

// An accessor without a buffer view is zeros but for its sparse values, so the file's bytes do not
// pay for its length: it may be no longer than the longest accessor the file holds data for, or a
// few thousand elements (kilobytes) whatever the data.
void CheckViewlessAccessors(const tinygltf::Model& m) {
    size_t justified = size_t(1) << 16;
    auto held = [&](size_t count, int view, size_t element) {
        if (view >= 0 && size_t(view) < m.bufferViews.size())
            justified =
                std::max(justified, std::min(count, m.bufferViews[size_t(view)].byteLength / element));
    };
    for (const auto& a : m.accessors) {
        size_t element = size_t(std::max(1, ComponentsOf(a.type) * ComponentBytes(a.componentType)));
        held(a.count, a.bufferView, element);
        if (a.sparse.isSparse) held(size_t(std::max(0, a.sparse.count)), a.sparse.values.bufferView, element);
    }
    for (size_t i = 0; i < m.accessors.size(); ++i)
        if (m.accessors[i].bufferView < 0 && m.accessors[i].count > justified)
            Fail("accessor " + std::to_string(i) + " has no buffer view and " +
                 std::to_string(m.accessors[i].count) + " elements, more than the file's data justify (" +
                 std::to_string(justified) + ", the limit)");
}

// Past this a coordinate means nothing a viewer can show, and framing it overflows what follows:
// the model is refused here, with the place in it, rather than a scene built around it later.
constexpr float kMaxCoordinate = 1e9f;

void CheckCoordinates(const std::vector<float>& values, const std::string& pointer, const std::string& what) {
    for (float v : values)
        if (!(std::fabs(v) <= kMaxCoordinate)) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", double(v));
            Fail(pointer + ": " + what + " holds " + text + ", beyond the " +
                 std::to_string(int(kMaxCoordinate)) + " a coordinate may reach");
        }
}

void ReadMeshes(const tinygltf::Model& m, ModelData& out) {
    size_t vertices = 0, morphValues = 0;
    // Counted before decoding, so an oversized model fails before it allocates.
    auto charge = [&](size_t count, size_t copies, const std::string& what) {
        if (count > (kMaxModelVertices - vertices) / copies)
            Fail(what + " brings the model past " + std::to_string(kMaxModelVertices) +
                 " vertices (the limit)");
        vertices += count * copies;
    };
    for (size_t mi = 0; mi < m.meshes.size(); ++mi) {
        const auto& src = m.meshes[mi];
        MeshData mesh;
        mesh.name = src.name;
        for (size_t pi = 0; pi < src.primitives.size(); ++pi) {
            const auto& sp = src.primitives[pi];
            std::string what = "mesh " + std::to_string(mi) + " primitive " + std::to_string(pi);
            PrimitiveData p;
            p.mode = sp.mode < 0 ? TINYGLTF_MODE_TRIANGLES : sp.mode;
            if (p.mode > TINYGLTF_MODE_TRIANGLE_FAN)
                Fail(what + " has unknown mode " + std::to_string(sp.mode));
            p.material = sp.material;
            if (sp.material >= 0 && size_t(sp.material) >= m.materials.size()) {
                WarnOnce(out.warnings, what + " refers to missing material " + std::to_string(sp.material) +
                                           "; drawn with the default material");
                p.material = -1;
            }
            auto attr = [&](const char* name) {
                auto it = sp.attributes.find(name);
                return it == sp.attributes.end() ? -1 : it->second;
            };
            int posIndex = attr("POSITION");
            if (posIndex < 0) Fail(what + " has no POSITION attribute");
            size_t copies = 1 + sp.targets.size();
            if (size_t(posIndex) < m.accessors.size())
                charge(m.accessors[size_t(posIndex)].count, copies, what);
            std::vector<float> pos = ReadFloats(m, posIndex, 3, what + " POSITION");
            CheckCoordinates(pos, "/accessors/" + std::to_string(posIndex), what + " POSITION");
            size_t n = pos.size() / 3;
            p.vertices.assign(n * kVertexFloats, 0.0f);
            auto fill = [&](const std::vector<float>& src, int comps, int offset, const char* name) {
                if (src.size() != n * size_t(comps))
                    Fail(what + " " + name + " count differs from POSITION count");
                for (size_t i = 0; i < n; ++i)
                    for (int c = 0; c < comps; ++c)
                        p.vertices[i * kVertexFloats + size_t(offset + c)] =
                            src[i * size_t(comps) + size_t(c)];
            };
            fill(pos, 3, 0, "POSITION");
            bool hasNormals = attr("NORMAL") >= 0;
            if (hasNormals) fill(ReadFloats(m, attr("NORMAL"), 3, what + " NORMAL"), 3, 3, "NORMAL");
            if (attr("TANGENT") >= 0) {
                fill(ReadFloats(m, attr("TANGENT"), 4, what + " TANGENT"), 4, 6, "TANGENT");
                p.hasTangents = true;
            }
            if (attr("TEXCOORD_0") >= 0)
                fill(ReadFloats(m, attr("TEXCOORD_0"), 2, what + " TEXCOORD_0"), 2, 10, "UV");
            if (attr("TEXCOORD_1") >= 0)
                fill(ReadFloats(m, attr("TEXCOORD_1"), 2, what + " TEXCOORD_1"), 2, 12, "UV");
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < 4; ++c)
                    p.vertices[i * kVertexFloats + 14 + size_t(c)] = 1.0f;
            if (int ci = attr("COLOR_0"); ci >= 0) {
                if (size_t(ci) >= m.accessors.size())
                    Fail(what + " COLOR_0 refers to missing accessor " + std::to_string(ci));
                const auto& a = m.accessors[size_t(ci)];
                int comps = ComponentsOf(a.type);
                if (comps != 3 && comps != 4) Fail(what + " COLOR_0 must be VEC3 or VEC4");
                fill(ReadFloats(m, ci, comps, what + " COLOR_0"), comps, 14, "COLOR_0");
                p.hasColors = true;
            }
            if (attr("JOINTS_0") >= 0 || attr("WEIGHTS_0") >= 0) {
                if (attr("JOINTS_0") < 0 || attr("WEIGHTS_0") < 0)
                    Fail(what + " has only one of JOINTS_0 and WEIGHTS_0");
                std::vector<float> j = ReadFloats(m, attr("JOINTS_0"), 4, what + " JOINTS_0");
                std::vector<float> w = ReadFloats(m, attr("WEIGHTS_0"), 4, what + " WEIGHTS_0");
                if (j.size() != n * 4 || w.size() != n * 4)
                    Fail(what + " JOINTS_0 or WEIGHTS_0 count differs from POSITION count");
                p.joints.resize(n * 4);
                p.weights.resize(n * 4);
                for (size_t i = 0; i < n; ++i) {
                    float sum = 0;
                    for (size_t k = i * 4; k < i * 4 + 4; ++k) {
                        if (j[k] < 0 || j[k] > 65535) Fail(what + " JOINTS_0 holds a bad joint index");
                        p.joints[k] = uint16_t(j[k]);
                        p.weights[k] = std::max(0.0f, w[k]);
                        sum += p.weights[k];
                    }
                    // Weights should add up to one; exporters round, so renormalise.
                    for (size_t k = i * 4; k < i * 4 + 4; ++k)
                        p.weights[k] = sum > 0 ? p.weights[k] / sum : (k == i * 4 ? 1.0f : 0.0f);
                }
            }
            // Every target keeps a full copy of what it moves, counted before any is read.
            size_t values = 0;
            for (const auto& target : sp.targets)
                values += n * 3 * (1 + (hasNormals && target.count("NORMAL") ? 1 : 0));
            if (values > kMaxModelMorphValues - morphValues)
                Fail(what + " (" + std::to_string(sp.targets.size()) + " morph targets of " +
                     std::to_string(n) +
                     " vertices) takes the model's morph target values past their budget of " +
                     std::to_string(kMaxModelMorphValues));
            morphValues += values;
            for (size_t t = 0; t < sp.targets.size(); ++t) {
                std::string tw = what + " morph target " + std::to_string(t);
                auto get = [&](const char* name) {
                    auto it = sp.targets[t].find(name);
                    if (it == sp.targets[t].end()) return std::vector<float>{};
                    std::vector<float> d = ReadFloats(m, it->second, 3, tw + " " + name);
                    if (d.size() != n * 3) Fail(tw + " " + name + " count differs from POSITION count");
                    for (size_t i = 2; i < d.size(); i += 3)
                        d[i] = -d[i]; // mirrored like the positions
                    return d;
                };
                std::vector<float> dp = get("POSITION");
                if (auto it = sp.targets[t].find("POSITION"); it != sp.targets[t].end())
                    CheckCoordinates(dp, "/accessors/" + std::to_string(it->second), tw + " POSITION");
                if (dp.empty()) dp.assign(n * 3, 0.0f);
                p.morphPositions.push_back(std::move(dp));
                p.morphNormals.push_back(hasNormals ? get("NORMAL") : std::vector<float>{});
            }
            if (pi > 0 && p.morphPositions.size() != mesh.primitives.front().morphPositions.size())
                Fail(what + " has a different number of morph targets than the mesh's first primitive");
            if (sp.indices >= 0) p.indices = ReadIndices(m, sp.indices, n, what);
            // Convert to the engine's frame.
            for (size_t i = 0; i < n; ++i) {
                float* v = &p.vertices[i * kVertexFloats];
                v[2] = -v[2];
                v[5] = -v[5];
                v[8] = -v[8];
                v[9] = v[9] < 0 ? 1.0f : -1.0f; // handedness flips with the mirror
            }
            bool triangles = p.mode >= TINYGLTF_MODE_TRIANGLES;
            if (!hasNormals && triangles) {
                if (p.mode != TINYGLTF_MODE_TRIANGLES) {
                    // Strips and fans become lists so every triangle can own its vertices.
                    std::vector<uint32_t> order;
                    size_t count = p.indices.empty() ? n : p.indices.size();
                    auto at = [&](size_t k) { return p.indices.empty() ? uint32_t(k) : p.indices[k]; };
                    for (size_t k = 2; k < count; ++k) {
                        if (p.mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
                            if (k % 2)
                                order.insert(order.end(), {at(k - 1), at(k - 2), at(k)});
                            else
                                order.insert(order.end(), {at(k - 2), at(k - 1), at(k)});
                        } else {
                            order.insert(order.end(), {at(0), at(k - 1), at(k)});
                        }
                    }
                    p.indices.swap(order);
                    p.mode = TINYGLTF_MODE_TRIANGLES;
                }
                if (p.indices.size() > n) charge(p.indices.size() - n, copies, what);
                ComputeFlatNormals(p);
            }
            Bounds b;
            for (size_t i = 0; i < p.VertexCount(); ++i) {
                const float* v = &p.vertices[i * kVertexFloats];
                b.Add({v[0], v[1], v[2]});
                // Fully weighted targets, so framing leaves room for what the model grows into.
                for (const auto& d : p.morphPositions)
                    b.Add({v[0] + d[i * 3], v[1] + d[i * 3 + 1], v[2] + d[i * 3 + 2]});
            }
            p.boundsMin = b.min;
            p.boundsMax = b.max;
            mesh.primitives.push_back(std::move(p));
        }
        mesh.weights.assign(mesh.MorphTargets(), 0.0f);
        for (size_t t = 0; t < src.weights.size() && t < mesh.weights.size(); ++t)
            mesh.weights[t] = std::isfinite(src.weights[t]) ? float(src.weights[t]) : 0.0f;
        out.meshes.push_back(std::move(mesh));
    }
}

void Decompose(const std::vector<double>& mat, NodeData& n) {
    // Column-major TRS without shear.
    auto col = [&](int c) {
        return Vec3{float(mat[size_t(c * 4)]), float(mat[size_t(c * 4 + 1)]), float(mat[size_t(c * 4 + 2)])};
    };
    Vec3 x = col(0), y = col(1), z = col(2);
    n.translation = col(3);
    n.scale = {x.Length(), y.Length(), z.Length()};
    if (Vec3::Dot(Vec3::Cross(x, y), z) < 0) n.scale.x = -n.scale.x;
    if (n.scale.x != 0) x = x / n.scale.x;
    if (n.scale.y != 0) y = y / n.scale.y;
    if (n.scale.z != 0) z = z / n.scale.z;
    // Rotation matrix to quaternion.
    float r[3][3] = {{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}};
    float tr = r[0][0] + r[1][1] + r[2][2];
    Quat q;
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s, 0.25f * s};
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        float s = std::sqrt(1.0f + r[0][0] - r[1][1] - r[2][2]) * 2;
        q = {0.25f * s, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s, (r[2][1] - r[1][2]) / s};
    } else if (r[1][1] > r[2][2]) {
        float s = std::sqrt(1.0f + r[1][1] - r[0][0] - r[2][2]) * 2;
        q = {(r[0][1] + r[1][0]) / s, 0.25f * s, (r[1][2] + r[2][1]) / s, (r[0][2] - r[2][0]) / s};
    } else {
        float s = std::sqrt(1.0f + r[2][2] - r[0][0] - r[1][1]) * 2;
        q = {(r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, 0.25f * s, (r[1][0] - r[0][1]) / s};
    }
    n.rotation = q.Normalized();
}

void ReadNodes(const tinygltf::Model& m, ModelData& out) {
    out.nodes.resize(m.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const auto& src = m.nodes[i];
        NodeData& n = out.nodes[i];
        n.name = src.name.empty() ? "Node" + std::to_string(i) : src.name;
        n.mesh = src.mesh;
        if (src.mesh >= 0 && size_t(src.mesh) >= m.meshes.size()) {
            WarnOnce(out.warnings, "node " + std::to_string(i) + " refers to missing mesh " +
                                       std::to_string(src.mesh) + "; it shows nothing");
            n.mesh = -1;
        }
        n.skin = n.mesh >= 0 ? src.skin : -1;
        if (n.skin >= 0 && size_t(n.skin) >= m.skins.size()) {
            WarnOnce(out.warnings, "node " + std::to_string(i) + " refers to missing skin " +
                                       std::to_string(src.skin) + "; drawn unskinned");
            n.skin = -1;
        }
        if (src.matrix.size() == 16) {
            for (double v : src.matrix)
                if (!std::isfinite(v)) Fail("node " + std::to_string(i) + " matrix holds NaN or infinity");
            Decompose(src.matrix, n);
        } else {
            if (src.translation.size() == 3)
                n.translation = {float(src.translation[0]), float(src.translation[1]),
                                 float(src.translation[2])};
            if (src.rotation.size() == 4)
                n.rotation = Quat{float(src.rotation[0]), float(src.rotation[1]), float(src.rotation[2]),
                                  float(src.rotation[3])}
                                 .Normalized();
            if (src.scale.size() == 3)
                n.scale = {float(src.scale[0]), float(src.scale[1]), float(src.scale[2])};
        }
        for (float f : {n.translation.x, n.translation.y, n.translation.z, n.scale.x, n.scale.y, n.scale.z})
            if (!std::isfinite(f)) Fail("node " + std::to_string(i) + " transform holds NaN or infinity");
        CheckCoordinates({n.translation.x, n.translation.y, n.translation.z, n.scale.x, n.scale.y, n.scale.z},
                         "/nodes/" + std::to_string(i), "node " + std::to_string(i) + " transform");
        n.translation = MirrorPoint(n.translation);
        n.rotation = MirrorQuat(n.rotation);
        n.extrasJson = src.extras_json_string;
        for (int c : src.children) {
            if (c < 0 || size_t(c) >= m.nodes.size() || size_t(c) == i)
                Fail("node " + std::to_string(i) + " has a bad child " + std::to_string(c));
            if (out.nodes[size_t(c)].parent >= 0)
                Fail("node " + std::to_string(c) + " has more than one parent");
            out.nodes[size_t(c)].parent = int(i);
            n.children.push_back(c);
        }
    }
    // A parent chain that loops never reaches a root. Each node is walked once: a walk stops at a
    // node already known to reach one, so a deep chain costs its length, not its length squared.
    std::vector<char> state(out.nodes.size(), 0); // 1 on the current walk, 2 reaches a root
    std::vector<int> walk;
    for (size_t i = 0; i < out.nodes.size(); ++i) {
        walk.clear();
        for (int p = int(i); p >= 0 && state[size_t(p)] != 2; p = out.nodes[size_t(p)].parent) {
            if (state[size_t(p)] == 1) Fail("node hierarchy has a cycle at node " + std::to_string(i));
            state[size_t(p)] = 1;
            walk.push_back(p);
        }
        for (int p : walk)
            state[size_t(p)] = 2;
    }
    std::vector<int> stack;
    for (size_t i = 0; i < out.nodes.size(); ++i)
        if (out.nodes[i].parent < 0) stack.push_back(int(i));
    while (!stack.empty()) {
        int n = stack.back();
        stack.pop_back();
        out.order.push_back(n);
        for (int c : out.nodes[size_t(n)].children)
            stack.push_back(c);
    }
    int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
    if (!m.scenes.empty()) {
        if (size_t(sceneIndex) >= m.scenes.size()) {
            WarnOnce(out.warnings,
                     "default scene " + std::to_string(sceneIndex) + " is missing; scene 0 is shown");
            sceneIndex = 0;
        }
        for (int r : m.scenes[size_t(sceneIndex)].nodes) {
            if (r < 0 || size_t(r) >= m.nodes.size()) {
                WarnOnce(out.warnings, "scene refers to missing node " + std::to_string(r) + "; left out");
                continue;
            }
            if (out.nodes[size_t(r)].parent >= 0)
                Fail("scene root node " + std::to_string(r) + " has a parent");
            out.roots.push_back(r);
        }
    } else {
        for (size_t i = 0; i < out.nodes.size(); ++i)
            if (out.nodes[i].parent < 0) out.roots.push_back(int(i));
    }
}

void ReadSkins(const tinygltf::Model& m, ModelData& out) {
    for (size_t si = 0; si < m.skins.size(); ++si) {
        const auto& src = m.skins[si];
        std::string what = "skin " + std::to_string(si);
        SkinData s;
        for (int j : src.joints) {
            if (j < 0 || size_t(j) >= m.nodes.size())
                Fail(what + " has a missing joint node " + std::to_string(j));
            s.joints.push_back(j);
        }
        if (s.joints.empty()) Fail(what + " has no joints");
        std::vector<float> ibm;
        if (src.inverseBindMatrices >= 0) {
            ibm = ReadFloats(m, src.inverseBindMatrices, 16, what + " inverseBindMatrices");
            if (ibm.size() != s.joints.size() * 16)
                Fail(what + " has one inverse bind matrix per joint missing");
        }
        for (size_t j = 0; j < s.joints.size(); ++j) {
            Mat4 mat;
            if (!ibm.empty())
                for (int k = 0; k < 16; ++k) {
                    // Mirrored on both sides: S * M * S with S = diag(1, 1, -1, 1).
                    int row = k % 4, col = k / 4;
                    mat.m[k] = ibm[j * 16 + size_t(k)] * ((row == 2) != (col == 2) ? -1.0f : 1.0f);
                }
            s.inverseBind.push_back(mat);
        }
        out.skins.push_back(std::move(s));
    }
    for (size_t i = 0; i < out.nodes.size(); ++i) {
        const NodeData& n = out.nodes[i];
        if (n.skin < 0) continue;
        size_t joints = out.skins[size_t(n.skin)].joints.size();
        for (const auto& p : out.meshes[size_t(n.mesh)].primitives)
            for (uint16_t j : p.joints)
                if (j >= joints)
                    Fail("node " + std::to_string(i) + " uses joint " + std::to_string(j) +
                         " of a skin with " + std::to_string(joints));
    }
}

void ReadAnimations(const tinygltf::Model& m, ModelData& out) {
    double resampled = 0;
    for (size_t ai = 0; ai < m.animations.size(); ++ai) {
        const auto& src = m.animations[ai];
        AnimationData a;
        a.name = src.name.empty() ? "Animation" + std::to_string(ai) : src.name;
        for (size_t ci = 0; ci < src.channels.size(); ++ci) {
            const auto& ch = src.channels[ci];
            std::string what = "animation " + std::to_string(ai) + " channel " + std::to_string(ci);
            AnimChannel c;
            if (ch.target_path == "translation")
                c.path = AnimPath::Translation;
            else if (ch.target_path == "rotation")
                c.path = AnimPath::Rotation;
            else if (ch.target_path == "scale")
                c.path = AnimPath::Scale;
            else if (ch.target_path == "weights")
                c.path = AnimPath::Weights;
            else
                continue; // an unknown path; the rest of the clip still plays
            // A channel that cannot be read is left out: the rest of the clip still plays.
            auto skip = [&](const std::string& why) {
                WarnOnce(out.warnings, what + " " + why + "; the clip plays without it");
            };
            if (ch.target_node < 0 || size_t(ch.target_node) >= m.nodes.size()) {
                skip("targets missing node " + std::to_string(ch.target_node));
                continue;
            }
            int comps = c.path == AnimPath::Rotation ? 4 : 3;
            if (c.path == AnimPath::Weights) {
                int mesh = out.nodes[size_t(ch.target_node)].mesh;
                comps = mesh >= 0 ? int(out.meshes[size_t(mesh)].MorphTargets()) : 0;
                if (comps == 0) continue; // weights of a node without morph targets move nothing
                c.targets = comps;
            }
            if (ch.sampler < 0 || size_t(ch.sampler) >= src.samplers.size()) {
                skip("refers to missing sampler " + std::to_string(ch.sampler));
                continue;
            }
            const auto& s = src.samplers[size_t(ch.sampler)];
            c.node = ch.target_node;
            if (s.interpolation == "STEP")
                c.interp = AnimInterp::Step;
            else if (s.interpolation == "CUBICSPLINE")
                c.interp = AnimInterp::CubicSpline;
            else
                c.interp = AnimInterp::Linear;
            c.times = ReadFloats(m, s.input, 1, what + " input");
            // Weights come as one scalar per target and key.
            c.values = ReadFloats(m, s.output, c.path == AnimPath::Weights ? 1 : comps, what + " output");
            size_t per = size_t(comps) * (c.interp == AnimInterp::CubicSpline ? 3 : 1);
            if (c.times.empty() || c.values.size() != c.times.size() * per) {
                skip("has mismatched key times and values");
                continue;
            }
            if (!std::is_sorted(c.times.begin(), c.times.end())) {
                skip("key times are not increasing");
                continue;
            }
            if (c.times.front() < 0) {
                skip("has a key before time 0");
                continue;
            }
            if (double keys = std::ceil(double(c.times.back()) * kResampleRate) + 1;
                c.interp != AnimInterp::Linear) {
                char last[32];
                std::snprintf(last, sizeof last, "%g", double(c.times.back()));
                if (keys > double(kMaxResampledKeys))
                    Fail(what + " ends at " + last + " s and would resample to more than " +
                         std::to_string(kMaxResampledKeys) + " keys (the limit)");
                // A weights channel is a track per target.
                resampled += keys * double(c.path == AnimPath::Weights ? comps : 1);
                if (resampled > double(kMaxModelResampledKeys))
                    Fail(what + " (" + std::to_string(size_t(keys)) + " keys to " + last +
                         " s) takes the model's resampled animation keys past their budget of " +
                         std::to_string(kMaxModelResampledKeys));
            }
            for (size_t k = 0; k < c.values.size(); k += size_t(comps)) {
                float* v = &c.values[k];
                if (c.path == AnimPath::Translation)
                    v[2] = -v[2];
                else if (c.path == AnimPath::Rotation)
                    v[0] = -v[0], v[1] = -v[1];
                else if (c.path == AnimPath::Weights)
                    break;
            }
            a.duration = std::max(a.duration, c.times.back());
            a.channels.push_back(std::move(c));
        }
        out.animations.push_back(std::move(a));
    }
}

// KHR_materials_variants from the file's JSON: names, and each primitive's material per variant.
// A mapping to a variant or material the file lacks is left out, said once.
void ReadVariants(const nlohmann::json& doc, ModelData& out) {
    const nlohmann::json* ext = nullptr;
    if (auto e = doc.find("extensions"); e != doc.end() && e->is_object())
        if (auto v = e->find("KHR_materials_variants"); v != e->end() && v->is_object()) ext = &*v;
    if (ext)
        if (auto list = ext->find("variants"); list != ext->end() && list->is_array())
            for (const auto& v : *list) {
                std::string name = v.is_object() && v.contains("name") && v["name"].is_string()
                                       ? v["name"].get<std::string>()
                                       : "";
                if (name.empty()) name = "Variant " + std::to_string(out.variants.size() + 1);
                out.variants.push_back(Printable(name));
            }
    auto meshes = doc.find("meshes");
    if (meshes == doc.end() || !meshes->is_array()) return;
    bool bad = false;
    for (size_t mi = 0; mi < meshes->size() && mi < out.meshes.size(); ++mi) {
        auto prims = (*meshes)[mi].find("primitives");
        if (prims == (*meshes)[mi].end() || !prims->is_array()) continue;
        auto& mesh = out.meshes[mi];
        for (size_t pi = 0; pi < prims->size() && pi < mesh.primitives.size(); ++pi) {
            const auto& sp = (*prims)[pi];
            if (!sp.is_object() || !sp.contains("extensions") || !sp["extensions"].is_object()) continue;
            const auto& pe = sp["extensions"];
            auto v = pe.find("KHR_materials_variants");
            if (v == pe.end()) continue;
            auto mappings = v->is_object() ? v->find("mappings") : v->end();
            if (mappings == v->end() || !mappings->is_array()) {
                bad = true;
                continue;
            }
            auto& slots = mesh.primitives[pi].variantMaterials;
            slots.assign(out.variants.size(), -1);
            for (const auto& map : *mappings) {
                auto mat = map.is_object() ? map.find("material") : map.end();
                auto vars = map.is_object() ? map.find("variants") : map.end();
                if (mat == map.end() || !mat->is_number_integer() || mat->get<long long>() < 0 ||
                    mat->get<long long>() >= (long long)out.materials.size() || vars == map.end() ||
                    !vars->is_array()) {
                    bad = true;
                    continue;
                }
                for (const auto& k : *vars) {
                    if (!k.is_number_integer() || k.get<long long>() < 0 ||
                        k.get<long long>() >= (long long)slots.size()) {
                        bad = true;
                        continue;
                    }
                    slots[size_t(k.get<long long>())] = int(mat->get<long long>());
                }
            }
        }
    }
    if (bad)
        out.warnings.push_back("KHR_materials_variants: mappings naming a variant or material the file "
                               "lacks are ignored");
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& error) {
    std::string text;
    if (!ReadContentFile(path, text, error)) return false;
    if (text.empty()) {
        error = "file is empty";
        return false;
    }
    bytes.assign(text.begin(), text.end());
    return GltfGuard::CheckDocument(bytes, error);
}

} // namespace

void Bounds::Add(Vec3 p) {
    if (!valid) {
        min = max = p;
        valid = true;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

int ModelData::FindNode(const std::string& name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return int(i);
    return -1;
}

int ModelData::FindAnimation(const std::string& name) const {
    for (size_t i = 0; i < animations.size(); ++i)
        if (animations[i].name == name) return int(i);
    return -1;
}

bool LoadModel(const std::string& path, ModelData& out, std::string& error, size_t maxImagePixels) {
    out = ModelData{};
    out.path = path;
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes, error)) return false;
    try {
        PreparedGltf prepared;
        if (!PrepareGltf(std::move(bytes), prepared, error)) return false;
        out.warnings = prepared.warnings;
        tinygltf::TinyGLTF loader;
        loader.SetStoreOriginalJSONForExtrasAndExtensions(true);
        tinygltf::Model m;
        std::string err, warn;
        std::string base = path.substr(0, path.find_last_of('/') + 1);
        if (base.empty()) base = "./";
        GltfGuard guard(base);
        guard.Install(loader);
        const auto& in = prepared.bytes;
        bool binary = prepared.binary;
        bool ok = binary
                      ? loader.LoadBinaryFromMemory(&m, &err, &warn, in.data(), unsigned(in.size()), base)
                      : loader.LoadASCIIFromString(&m, &err, &warn, reinterpret_cast<const char*>(in.data()),
                                                   unsigned(in.size()), base);
        // A buffer that is refused or not found fails the parse; an image only loses its texture.
        if (!ok && !guard.refusal().empty()) Fail(guard.refusal());
        if (!ok) {
            error = Printable(WithoutQuotedContent(FirstLine(err)));
            if (error.empty()) error = binary ? "not a valid binary glTF" : "not valid glTF JSON";
            out = ModelData{};
            return false;
        }
        // The parser warns only of image files it could not read, which the textures report.
        (void)warn;
        guard.NoteUnreadImages(m);
        if (!DecodeCompressed(m, prepared, error)) {
            out = ModelData{};
            return false;
        }
        ReadMaterials(m, out);
        if (std::string e; !ReadTextures(m, guard, maxImagePixels, out, e)) Fail(e);
        CheckViewlessAccessors(m);
        ReadMeshes(m, out);
        ReadNodes(m, out);
        ReadSkins(m, out);
        ReadAnimations(m, out);
        ReadVariants(prepared.doc, out);
        if (out.meshes.empty()) Fail("contains no meshes");
    } catch (const LoadError& e) {
        error = e.what;
        out = ModelData{};
        return false;
    } catch (const std::exception& e) {
        error = std::string("unexpected failure: ") + e.what();
        out = ModelData{};
        return false;
    }
    return true;
}

void RestPose(const ModelData& model, std::vector<Pose>& poses) {
    poses.resize(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i)
        poses[i] = {model.nodes[i].translation, model.nodes[i].rotation, model.nodes[i].scale};
}

namespace {

// A channel's value at `time` into `v` (Components() floats); rotations slerp.
void SampleChannel(const AnimChannel& c, float time, float* v) {
    int comps = c.Components();
    size_t keys = c.times.size();
    size_t k = size_t(std::upper_bound(c.times.begin(), c.times.end(), time) - c.times.begin());
    size_t k0 = k == 0 ? 0 : k - 1, k1 = std::min(k, keys - 1);
    float t0 = c.times[k0], t1 = c.times[k1];
    float u = t1 > t0 ? (time - t0) / (t1 - t0) : 0.0f;
    auto key = [&](size_t i, int part) { // part: 0 in-tangent, 1 value, 2 out-tangent
        return c.interp == AnimInterp::CubicSpline ? &c.values[(i * 3 + size_t(part)) * size_t(comps)]
                                                   : &c.values[i * size_t(comps)];
    };
    if (c.interp == AnimInterp::Step || k0 == k1) {
        for (int j = 0; j < comps; ++j)
            v[j] = key(k0, 1)[j];
    } else if (c.interp == AnimInterp::Linear) {
        if (c.path == AnimPath::Rotation) {
            const float* a = key(k0, 1);
            const float* b = key(k1, 1);
            Quat q = Quat::Slerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, u);
            v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
        } else {
            for (int j = 0; j < comps; ++j)
                v[j] = key(k0, 1)[j] + (key(k1, 1)[j] - key(k0, 1)[j]) * u;
        }
    } else {
        float dt = t1 - t0, u2 = u * u, u3 = u2 * u;
        float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
        for (int j = 0; j < comps; ++j)
            v[j] = h00 * key(k0, 1)[j] + h10 * dt * key(k0, 2)[j] + h01 * key(k1, 1)[j] +
                   h11 * dt * key(k1, 0)[j];
    }
}

} // namespace

void SampleAnimation(const AnimationData& anim, float time, std::vector<Pose>& poses) {
    time = std::clamp(time, 0.0f, anim.duration);
    for (const auto& c : anim.channels) {
        if (size_t(c.node) >= poses.size() || c.path == AnimPath::Weights) continue;
        float v[4] = {0, 0, 0, 0};
        SampleChannel(c, time, v);
        Pose& p = poses[size_t(c.node)];
        if (c.path == AnimPath::Translation)
            p.translation = {v[0], v[1], v[2]};
        else if (c.path == AnimPath::Scale)
            p.scale = {v[0], v[1], v[2]};
        else
            p.rotation = Quat{v[0], v[1], v[2], v[3]}.Normalized();
    }
}

bool SampleWeights(const AnimationData& anim, int node, float time, std::vector<float>& weights) {
    time = std::clamp(time, 0.0f, anim.duration);
    for (const auto& c : anim.channels)
        if (c.node == node && c.path == AnimPath::Weights && size_t(c.targets) == weights.size()) {
            SampleChannel(c, time, weights.data());
            return true;
        }
    return false;
}

void WorldMatrices(const ModelData& model, const std::vector<Pose>& poses, std::vector<Mat4>& world) {
    world.resize(model.nodes.size());
    for (int n : model.order) {
        const Pose& p = poses[size_t(n)];
        Mat4 local = Mat4::TRS(p.translation, p.rotation, p.scale);
        int parent = model.nodes[size_t(n)].parent;
        world[size_t(n)] = parent >= 0 ? world[size_t(parent)] * local : local;
    }
}

Bounds ModelBounds(const ModelData& model, const std::vector<Mat4>& world) {
    Bounds b;
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        int mesh = model.nodes[i].mesh;
        if (mesh < 0) continue;
        for (const auto& p : model.meshes[size_t(mesh)].primitives) {
            if (p.vertices.empty()) continue;
            for (int c = 0; c < 8; ++c) {
                Vec3 corner{c & 1 ? p.boundsMax.x : p.boundsMin.x, c & 2 ? p.boundsMax.y : p.boundsMin.y,
                            c & 4 ? p.boundsMax.z : p.boundsMin.z};
                b.Add(world[i].MultiplyPoint(corner));
            }
        }
    }
    return b;
}

Bounds AnimationBounds(const ModelData& model, int clip) {
    Bounds motion;
    if (clip < 0 || size_t(clip) >= model.animations.size()) return motion;
    const AnimationData& anim = model.animations[size_t(clip)];
    std::vector<Pose> poses;
    std::vector<Mat4> world;
    for (int k = 1; k <= 16; ++k) {
        RestPose(model, poses);
        SampleAnimation(anim, anim.duration * float(k) / 16, poses);
        WorldMatrices(model, poses, world);
        Bounds b = ModelBounds(model, world);
        if (b.valid) motion.Add(b.min), motion.Add(b.max);
    }
    return motion;
}

} // namespace vt::render

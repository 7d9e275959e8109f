#include "gltf_prepare.hpp"

#include "engine/content/content.hpp"

#include <draco/compression/decode.h>
#include <meshoptimizer.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace vt::render {

namespace {

using nlohmann::json;

constexpr const char* kDraco = "KHR_draco_mesh_compression";
constexpr const char* kMeshopt = "EXT_meshopt_compression";
// Decoded data past these sizes is refused rather than allocated; the bytes are what all of a
// model's compressed views and primitives decode to together.
constexpr size_t kMaxDecodedBytes = size_t(1) << 30;
constexpr uint32_t kMaxDracoPoints = 1u << 24;

uint32_t U32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void PutU32(std::vector<unsigned char>& out, uint32_t v) {
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

// JSON and binary chunk of a .glb; false with the reason.
bool SplitGlb(const std::vector<unsigned char>& b, std::string& jsonText, size_t& binOffset, size_t& binSize,
              std::string& error) {
    if (b.size() < 20) {
        error = "truncated binary glTF (" + std::to_string(b.size()) + " bytes)";
        return false;
    }
    if (uint32_t version = U32(&b[4]); version != 2) {
        error = "binary glTF version " + std::to_string(version) + " is not supported (only 2)";
        return false;
    }
    size_t length = U32(&b[8]);
    if (length > b.size()) {
        error = "truncated binary glTF (header says " + std::to_string(length) + " bytes, file has " +
                std::to_string(b.size()) + ")";
        return false;
    }
    size_t jsonLen = U32(&b[12]);
    if (std::memcmp(&b[16], "JSON", 4) != 0 || jsonLen > length - 20) {
        error = "binary glTF has no valid JSON chunk";
        return false;
    }
    jsonText.assign(reinterpret_cast<const char*>(&b[20]), jsonLen);
    size_t next = 20 + ((jsonLen + 3) & ~size_t(3));
    binOffset = binSize = 0;
    if (next + 8 <= length) {
        size_t len = U32(&b[next]);
        if (std::memcmp(&b[next + 4], "BIN\0", 4) == 0) {
            if (len > length - next - 8) {
                error = "truncated binary glTF (binary chunk runs past the end)";
                return false;
            }
            binOffset = next + 8;
            binSize = len;
        }
    }
    return true;
}

std::vector<unsigned char> JoinGlb(const std::string& jsonText, const unsigned char* bin, size_t binSize) {
    std::string j = jsonText;
    while (j.size() % 4)
        j += ' ';
    size_t binPadded = (binSize + 3) & ~size_t(3);
    std::vector<unsigned char> out;
    out.reserve(28 + j.size() + (bin ? 8 + binPadded : 0));
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    PutU32(out, 2);
    PutU32(out, uint32_t(12 + 8 + j.size() + (bin ? 8 + binPadded : 0)));
    PutU32(out, uint32_t(j.size()));
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), j.begin(), j.end());
    if (bin) {
        PutU32(out, uint32_t(binPadded));
        out.insert(out.end(), {'B', 'I', 'N', '\0'});
        out.insert(out.end(), bin, bin + binSize);
        out.resize(out.size() + binPadded - binSize, 0);
    }
    return out;
}

const json* Ext(const json& o, const char* name) {
    if (!o.is_object()) return nullptr;
    auto e = o.find("extensions");
    if (e == o.end() || !e->is_object()) return nullptr;
    auto it = e->find(name);
    return it != e->end() && it->is_object() ? &*it : nullptr;
}

size_t Number(const json& o, const char* key, size_t fallback = 0) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number_integer() || it->get<long long>() < 0) return fallback;
    return it->get<size_t>();
}

int AddBuffer(tinygltf::Model& m, std::vector<unsigned char> data) {
    tinygltf::Buffer b;
    b.data = std::move(data);
    m.buffers.push_back(std::move(b));
    return int(m.buffers.size() - 1);
}

int AddView(tinygltf::Model& m, int buffer, size_t offset, size_t length) {
    tinygltf::BufferView v;
    v.buffer = buffer;
    v.byteOffset = offset;
    v.byteLength = length;
    m.bufferViews.push_back(v);
    return int(m.bufferViews.size() - 1);
}

int TypeOf(int comps) {
    switch (comps) {
    case 1:
        return TINYGLTF_TYPE_SCALAR;
    case 2:
        return TINYGLTF_TYPE_VEC2;
    case 3:
        return TINYGLTF_TYPE_VEC3;
    default:
        return TINYGLTF_TYPE_VEC4;
    }
}

std::string PastBudget(const std::string& what) {
    return what + " takes the model's decompressed geometry past its budget of " +
           std::to_string(kMaxDecodedBytes) + " bytes";
}

bool DecodeMeshopt(tinygltf::Model& m, size_t viewIndex, const json& ext, size_t& decoded,
                   std::string& error) {
    std::string what = "buffer view " + std::to_string(viewIndex) + " (" + kMeshopt + ")";
    size_t buffer = Number(ext, "buffer", SIZE_MAX), offset = Number(ext, "byteOffset"),
           length = Number(ext, "byteLength"), stride = Number(ext, "byteStride"),
           count = Number(ext, "count");
    std::string mode = ext.value("mode", ""), filter = ext.value("filter", "NONE");
    if (buffer >= m.buffers.size()) {
        error = what + " refers to missing buffer";
        return false;
    }
    const auto& src = m.buffers[buffer].data;
    if (offset > src.size() || length > src.size() - offset) {
        error = what + " runs past the end of buffer " + std::to_string(buffer);
        return false;
    }
    bool attributes = mode == "ATTRIBUTES";
    if (!attributes && mode != "TRIANGLES" && mode != "INDICES") {
        error = what + " has unknown mode '" + Printable(mode) + "'";
        return false;
    }
    bool strideOk = attributes ? stride > 0 && stride <= 256 && stride % 4 == 0 : stride == 2 || stride == 4;
    if (!strideOk || count == 0) {
        error = what + " has a bad byte stride or count";
        return false;
    }
    if (count > (kMaxDecodedBytes - decoded) / stride) {
        error = PastBudget(what);
        return false;
    }
    decoded += count * stride;
    std::vector<unsigned char> out(count * stride);
    const unsigned char* in = src.data() + offset;
    int rc = attributes            ? meshopt_decodeVertexBuffer(out.data(), count, stride, in, length)
             : mode == "TRIANGLES" ? meshopt_decodeIndexBuffer(out.data(), count, stride, in, length)
                                   : meshopt_decodeIndexSequence(out.data(), count, stride, in, length);
    if (rc != 0) {
        error = what + " cannot be decoded (corrupt data)";
        return false;
    }
    if (filter == "OCTAHEDRAL" && (stride == 4 || stride == 8))
        meshopt_decodeFilterOct(out.data(), count, stride);
    else if (filter == "QUATERNION" && stride == 8)
        meshopt_decodeFilterQuat(out.data(), count, stride);
    else if (filter == "EXPONENTIAL" && stride % 4 == 0)
        meshopt_decodeFilterExp(out.data(), count, stride);
    else if (filter != "NONE") {
        error = what + " has unknown filter '" + Printable(filter) + "' for its stride";
        return false;
    }
    tinygltf::BufferView& view = m.bufferViews[viewIndex];
    view.buffer = AddBuffer(m, std::move(out));
    view.byteOffset = 0;
    view.byteLength = count * stride;
    view.byteStride = attributes ? stride : 0;
    return true;
}

bool DecodeDraco(tinygltf::Model& m, tinygltf::Primitive& prim, const json& ext, const std::string& what,
                 size_t& decodedBytes, std::string& error) {
    size_t viewIndex = Number(ext, "bufferView", SIZE_MAX);
    if (viewIndex >= m.bufferViews.size()) {
        error = what + " (" + kDraco + ") refers to missing buffer view";
        return false;
    }
    const auto& view = m.bufferViews[viewIndex];
    if (view.buffer < 0 || size_t(view.buffer) >= m.buffers.size() ||
        view.byteOffset > m.buffers[size_t(view.buffer)].data.size() ||
        view.byteLength > m.buffers[size_t(view.buffer)].data.size() - view.byteOffset) {
        error = what + " (" + kDraco + ") buffer view runs past the end of its buffer";
        return false;
    }
    const auto& data = m.buffers[size_t(view.buffer)].data;
    draco::DecoderBuffer in;
    in.Init(reinterpret_cast<const char*>(data.data() + view.byteOffset), view.byteLength);
    draco::Decoder decoder;
    auto decoded = decoder.DecodeMeshFromBuffer(&in);
    if (!decoded.ok()) {
        error = what + " Draco data cannot be decoded: " + Printable(decoded.status().error_msg_string());
        return false;
    }
    std::unique_ptr<draco::Mesh> mesh = std::move(decoded).value();
    uint32_t points = mesh->num_points();
    if (points == 0 || points > kMaxDracoPoints) {
        error = what + " Draco mesh has " + std::to_string(points) + " points";
        return false;
    }
    auto attrs = ext.find("attributes");
    if (attrs == ext.end() || !attrs->is_object()) {
        error = what + " (" + kDraco + ") has no attributes";
        return false;
    }
    for (auto it = attrs->begin(); it != attrs->end(); ++it) {
        auto target = prim.attributes.find(it.key());
        if (target == prim.attributes.end() || !it->is_number_integer()) continue;
        const draco::PointAttribute* a = mesh->GetAttributeByUniqueId(it->get<uint32_t>());
        if (!a) {
            error = what + " Draco attribute " + Printable(it.key()) + " is missing";
            return false;
        }
        if (target->second < 0 || size_t(target->second) >= m.accessors.size()) {
            error = what + " " + Printable(it.key()) + " refers to missing accessor";
            return false;
        }
        // A scalar or vector accessor keeps its width; for any other the decoded one stands.
        int type = m.accessors[size_t(target->second)].type;
        bool vector = type == TINYGLTF_TYPE_SCALAR || type == TINYGLTF_TYPE_VEC2 ||
                      type == TINYGLTF_TYPE_VEC3 || type == TINYGLTF_TYPE_VEC4;
        int comps = vector ? ComponentsOf(type) : std::clamp(int(a->num_components()), 1, 4);
        if (size_t(points) * size_t(comps) * 4 > kMaxDecodedBytes - decodedBytes) {
            error = PastBudget(what);
            return false;
        }
        decodedBytes += size_t(points) * size_t(comps) * 4;
        std::vector<unsigned char> bytes(size_t(points) * size_t(comps) * 4);
        auto* f = reinterpret_cast<float*>(bytes.data());
        for (uint32_t p = 0; p < points; ++p)
            if (!a->ConvertValue<float>(a->mapped_index(draco::PointIndex(p)), int8_t(comps),
                                        f + size_t(p) * size_t(comps))) {
                error = what + " Draco attribute " + Printable(it.key()) + " cannot be read";
                return false;
            }
        tinygltf::Accessor acc;
        acc.bufferView = AddView(m, AddBuffer(m, std::move(bytes)), 0, size_t(points) * size_t(comps) * 4);
        acc.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        acc.type = TypeOf(comps);
        acc.count = points;
        m.accessors.push_back(acc);
        target->second = int(m.accessors.size() - 1);
    }
    prim.indices = -1;
    if (mesh->num_faces() > 0) {
        size_t n = size_t(mesh->num_faces()) * 3;
        std::vector<unsigned char> bytes(n * 4);
        auto* idx = reinterpret_cast<uint32_t*>(bytes.data());
        for (uint32_t f = 0; f < mesh->num_faces(); ++f)
            for (int k = 0; k < 3; ++k)
                idx[f * 3 + uint32_t(k)] = mesh->face(draco::FaceIndex(f))[k].value();
        tinygltf::Accessor acc;
        acc.bufferView = AddView(m, AddBuffer(m, std::move(bytes)), 0, n * 4);
        acc.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        acc.type = TINYGLTF_TYPE_SCALAR;
        acc.count = n;
        m.accessors.push_back(acc);
        prim.indices = int(m.accessors.size() - 1);
    }
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    return true;
}

} // namespace

bool SupportedExtension(const std::string& name) {
    static const char* const kSupported[] = {
        "KHR_texture_transform",
        "KHR_materials_unlit",
        "KHR_materials_emissive_strength",
        "KHR_materials_clearcoat",
        "KHR_materials_sheen",
        "KHR_materials_transmission",
        "KHR_materials_ior",
        "KHR_materials_specular",
        "KHR_materials_volume",
        "KHR_materials_variants",
        kDraco,
        kMeshopt,
        "KHR_mesh_quantization",
        "EXT_texture_webp",
    };
    return std::any_of(std::begin(kSupported), std::end(kSupported),
                       [&](const char* s) { return name == s; });
}

bool PrepareGltf(std::vector<unsigned char> bytes, PreparedGltf& out, std::string& error) {
    out = PreparedGltf{};
    out.binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    std::string jsonText;
    size_t binOffset = 0, binSize = 0;
    if (out.binary) {
        if (!SplitGlb(bytes, jsonText, binOffset, binSize, error)) return false;
    } else {
        size_t first = 0;
        while (first < bytes.size() && std::strchr(" \t\r\n", bytes[first]))
            ++first;
        if (first + 2 < bytes.size() && bytes[first] == 0xEF && bytes[first + 1] == 0xBB &&
            bytes[first + 2] == 0xBF)
            first += 3; // byte-order mark
        if (first >= bytes.size() || bytes[first] != '{') {
            error = "not a glTF file (neither binary glTF nor a JSON object)";
            return false;
        }
        jsonText.assign(bytes.begin(), bytes.end());
    }
    // As in scene files: of two equal keys in one object, one would be dropped without a word.
    if (!ParseContentJson(jsonText, out.doc, error)) return false;
    if (!out.doc.is_object()) {
        error = "binary glTF holds JSON that is not an object";
        return false;
    }
    if (auto req = out.doc.find("extensionsRequired"); req != out.doc.end() && req->is_array())
        for (const auto& e : *req)
            if (e.is_string() && !SupportedExtension(e.get<std::string>())) {
                error = "requires unsupported extension " + Printable(e.get<std::string>());
                return false;
            }
    if (auto used = out.doc.find("extensionsUsed"); used != out.doc.end() && used->is_array())
        for (const auto& e : *used)
            // A texture's own image (WebP, KTX2) has the core source as its fallback: the textures
            // say when they take it.
            if (e.is_string() && !SupportedExtension(e.get<std::string>()) && e != "EXT_texture_webp" &&
                e != "KHR_texture_basisu")
                out.warnings.push_back("uses extension " + Printable(e.get<std::string>()) +
                                       ", which is not supported; the model may look different");

    // The parser insists on index accessors with buffer views (Draco's have none) and loads a
    // meshopt fallback buffer that may have no data at all: hand it a version without both.
    json doc = out.doc;
    bool rewritten = false;
    if (auto meshes = doc.find("meshes"); meshes != doc.end() && meshes->is_array())
        for (auto& mesh : *meshes)
            if (mesh.is_object() && mesh.contains("primitives") && mesh["primitives"].is_array())
                for (auto& prim : mesh["primitives"])
                    if (Ext(prim, kDraco) && prim.contains("indices")) {
                        prim.erase("indices");
                        rewritten = true;
                    }
    if (auto buffers = doc.find("buffers"); buffers != doc.end() && buffers->is_array())
        for (auto& b : *buffers)
            if (const json* e = Ext(b, kMeshopt); e && e->value("fallback", false)) {
                b["uri"] = "data:application/octet-stream;base64,AA=="; // the parser refuses 0 bytes
                b["byteLength"] = 1;
                rewritten = true;
            }
    if (!rewritten) {
        out.bytes = std::move(bytes);
    } else if (out.binary) {
        out.bytes = JoinGlb(doc.dump(), binSize ? bytes.data() + binOffset : nullptr, binSize);
    } else {
        std::string text = doc.dump();
        out.bytes.assign(text.begin(), text.end());
    }
    return true;
}

int ComponentsOf(int accessorType) {
    return std::max(0, tinygltf::GetNumComponentsInType(uint32_t(accessorType)));
}

std::string Printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        out += c >= 32 && c < 127 ? char(c) : '?';
    return out;
}

bool DecodeCompressed(tinygltf::Model& m, const PreparedGltf& p, std::string& error) {
    // Only views that something reads are decoded: a compressed view nothing uses costs nothing.
    std::vector<char> used(m.bufferViews.size(), 0);
    auto use = [&](int view) {
        if (view >= 0 && size_t(view) < used.size()) used[size_t(view)] = 1;
    };
    for (const auto& a : m.accessors) {
        use(a.bufferView);
        if (a.sparse.isSparse) {
            use(a.sparse.indices.bufferView);
            use(a.sparse.values.bufferView);
        }
    }
    for (const auto& img : m.images)
        use(img.bufferView);
    size_t decoded = 0;
    auto views = p.doc.find("bufferViews");
    if (views != p.doc.end() && views->is_array()) {
        // What the used views claim, all counted before the first is allocated.
        size_t claimed = 0;
        for (size_t i = 0; i < views->size() && i < m.bufferViews.size(); ++i) {
            const json* e = Ext((*views)[i], kMeshopt);
            if (!e || !used[i]) continue;
            size_t stride = std::max<size_t>(1, Number(*e, "byteStride")), count = Number(*e, "count");
            if (count > (kMaxDecodedBytes - claimed) / stride) {
                error = PastBudget("buffer view " + std::to_string(i) + " (" + kMeshopt + ")");
                return false;
            }
            claimed += count * stride;
        }
    }
    if (views != p.doc.end() && views->is_array())
        for (size_t i = 0; i < views->size() && i < m.bufferViews.size(); ++i)
            if (const json* e = Ext((*views)[i], kMeshopt);
                e && used[i] && !DecodeMeshopt(m, i, *e, decoded, error))
                return false;
    auto meshes = p.doc.find("meshes");
    if (meshes == p.doc.end() || !meshes->is_array()) return true;
    for (size_t mi = 0; mi < meshes->size() && mi < m.meshes.size(); ++mi) {
        const json& mesh = (*meshes)[mi];
        if (!mesh.is_object() || !mesh.contains("primitives") || !mesh["primitives"].is_array()) continue;
        const json& prims = mesh["primitives"];
        for (size_t pi = 0; pi < prims.size() && pi < m.meshes[mi].primitives.size(); ++pi)
            if (const json* e = Ext(prims[pi], kDraco)) {
                std::string what = "mesh " + std::to_string(mi) + " primitive " + std::to_string(pi);
                if (!DecodeDraco(m, m.meshes[mi].primitives[pi], *e, what, decoded, error)) return false;
            }
    }
    return true;
}

} // namespace vt::render

// Builds small glTF fixtures for the viewer's end-to-end tests: a sample shape with its quantised,
// meshopt and Draco copies, a skinned bar that bends and a cube whose morph target grows it.
// Authored in glTF's own frame (y up, right-handed), metres.
#include "glb_writer.hpp"

#include <draco/compression/encode.h>
#include <draco/mesh/mesh.h>
#include <meshoptimizer.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using nlohmann::json;
using vt::tools::GlbWriter;

namespace {

constexpr float kPi = 3.14159265f;

struct Shape {
    std::vector<float> pos, nrm, uv;
    std::vector<uint16_t> idx;
    size_t Count() const { return pos.size() / 3; }
};

// A lumpy sphere: smooth normals, one UV set, enough curvature to show shading differences.
Shape Lumpy(int rings, int segs, float lump = 0.12f) {
    Shape s;
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j <= segs; ++j) {
            float t = kPi * float(i) / float(rings), f = 2 * kPi * float(j) / float(segs);
            float r = 0.5f * (1 + lump * std::sin(3 * f) * std::sin(2 * t));
            s.pos.insert(s.pos.end(), {r * std::sin(t) * std::cos(f), r * std::cos(t) + 0.5f,
                                       r * std::sin(t) * std::sin(f)});
            s.uv.insert(s.uv.end(), {float(j) / float(segs), float(i) / float(rings)});
        }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segs; ++j) {
            auto at = [&](int a, int b) { return uint16_t(a * (segs + 1) + b); };
            s.idx.insert(s.idx.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
            s.idx.insert(s.idx.end(), {at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
        }
    // Area-weighted smooth normals; the seam's twin vertices share theirs by position.
    s.nrm.assign(s.pos.size(), 0);
    for (size_t k = 0; k < s.idx.size(); k += 3) {
        const float* a = &s.pos[s.idx[k] * 3u];
        const float* b = &s.pos[s.idx[k + 1] * 3u];
        const float* c = &s.pos[s.idx[k + 2] * 3u];
        float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        for (int q = 0; q < 3; ++q)
            for (int d = 0; d < 3; ++d)
                s.nrm[s.idx[k + size_t(q)] * 3u + unsigned(d)] += n[d];
    }
    for (int i = 0; i <= rings; ++i) {
        auto first = size_t(i * (segs + 1)) * 3, last = size_t(i * (segs + 1) + segs) * 3;
        for (int d = 0; d < 3; ++d)
            s.nrm[first + size_t(d)] = s.nrm[last + size_t(d)] =
                s.nrm[first + size_t(d)] + s.nrm[last + size_t(d)];
    }
    for (size_t k = 0; k < s.nrm.size(); k += 3) {
        float l = std::sqrt(s.nrm[k] * s.nrm[k] + s.nrm[k + 1] * s.nrm[k + 1] + s.nrm[k + 2] * s.nrm[k + 2]);
        for (int d = 0; d < 3; ++d)
            s.nrm[k + size_t(d)] = l > 0 ? s.nrm[k + size_t(d)] / l : (d == 1 ? 1.0f : 0.0f);
    }
    return s;
}

void Bounds(const std::vector<float>& pos, std::vector<float>& mn, std::vector<float>& mx) {
    mn = {1e9f, 1e9f, 1e9f}, mx = {-1e9f, -1e9f, -1e9f};
    for (size_t k = 0; k < pos.size(); ++k)
        mn[k % 3] = std::min(mn[k % 3], pos[k]), mx[k % 3] = std::max(mx[k % 3], pos[k]);
}

// Scene, node, material and one primitive with the given attribute and index accessors.
void Finish(GlbWriter& g, json attributes, int indices, json nodeExtra = json::object()) {
    json prim = {{"attributes", attributes}, {"material", 0}};
    if (indices >= 0) prim["indices"] = indices;
    g.doc["meshes"] = {{{"name", "Shape"}, {"primitives", {prim}}}};
    json node = {{"name", "Shape"}, {"mesh", 0}};
    node.update(nodeExtra);
    g.doc["nodes"] = {node};
    g.doc["scenes"] = {{{"nodes", {0}}}};
    g.doc["scene"] = 0;
    g.doc["materials"] = {
        {{"name", "Clay"},
         {"pbrMetallicRoughness",
          {{"baseColorFactor", {0.8, 0.35, 0.2, 1}}, {"metallicFactor", 0.1}, {"roughnessFactor", 0.45}}}}};
}

bool PlainShape(const Shape& s, const std::string& path) {
    GlbWriter g;
    std::vector<float> mn, mx;
    Bounds(s.pos, mn, mx);
    int p = g.Accessor(g.View(s.pos.data(), s.pos.size() * 4), 5126, s.Count(), "VEC3", false, mn, mx);
    int n = g.Floats(s.nrm, 3, "VEC3");
    int t = g.Floats(s.uv, 2, "VEC2");
    int i = g.Accessor(g.View(s.idx.data(), s.idx.size() * 2), 5123, s.idx.size(), "SCALAR");
    Finish(g, {{"POSITION", p}, {"NORMAL", n}, {"TEXCOORD_0", t}}, i);
    return g.Write(path);
}

// Positions as normalised shorts undone by the node's scale, normals as normalised bytes, UVs as
// normalised unsigned shorts.
bool QuantisedShape(const Shape& s, const std::string& path) {
    GlbWriter g;
    g.Extension("KHR_mesh_quantization", true);
    float extent = 0;
    for (float v : s.pos)
        extent = std::max(extent, std::fabs(v));
    std::vector<int16_t> qp;
    for (float v : s.pos)
        qp.push_back(int16_t(std::lround(v / extent * 32767)));
    std::vector<int8_t> qn;
    for (size_t k = 0; k < s.nrm.size(); k += 3) {
        qn.insert(qn.end(), {int8_t(std::lround(s.nrm[k] * 127)), int8_t(std::lround(s.nrm[k + 1] * 127)),
                             int8_t(std::lround(s.nrm[k + 2] * 127)), 0}); // rows of 4 bytes
    }
    std::vector<uint16_t> qt;
    for (float v : s.uv)
        qt.push_back(uint16_t(std::lround(v * 65535)));
    std::vector<float> mn, mx;
    Bounds(s.pos, mn, mx);
    for (auto* b : {&mn, &mx})
        for (float& v : *b)
            v = std::round(v / extent * 32767);
    // Shorts in rows of 8 bytes: vertex attributes must be 4-byte aligned.
    std::vector<int16_t> rows;
    for (size_t k = 0; k < qp.size(); k += 3)
        rows.insert(rows.end(), {qp[k], qp[k + 1], qp[k + 2], 0});
    int p = g.Accessor(g.View(rows.data(), rows.size() * 2, 8), 5122, s.Count(), "VEC3", true, mn, mx);
    int n = g.Accessor(g.View(qn.data(), qn.size(), 4), 5120, s.Count(), "VEC3", true);
    int t = g.Accessor(g.View(qt.data(), qt.size() * 2), 5123, s.Count(), "VEC2", true);
    int i = g.Accessor(g.View(s.idx.data(), s.idx.size() * 2), 5123, s.idx.size(), "SCALAR");
    Finish(g, {{"POSITION", p}, {"NORMAL", n}, {"TEXCOORD_0", t}}, i, {{"scale", {extent, extent, extent}}});
    return g.Write(path);
}

// Every buffer view compressed into buffer 0; buffer 1 is the uncompressed fallback that holds
// no data.
bool MeshoptShape(const Shape& s, const std::string& path) {
    GlbWriter g;
    g.Extension("EXT_meshopt_compression", true);
    size_t fallback = 0;
    auto view = [&](const void* data, size_t count, size_t stride, const char* mode) {
        std::vector<uint8_t> enc;
        if (std::string(mode) == "ATTRIBUTES") {
            enc.resize(meshopt_encodeVertexBufferBound(count, stride));
            enc.resize(meshopt_encodeVertexBuffer(enc.data(), enc.size(), data, count, stride));
        } else {
            std::vector<unsigned> idx(static_cast<const uint16_t*>(data),
                                      static_cast<const uint16_t*>(data) + count);
            enc.resize(meshopt_encodeIndexBufferBound(count, s.Count()));
            enc.resize(meshopt_encodeIndexBuffer(enc.data(), enc.size(), idx.data(), count));
        }
        size_t at = g.Append(enc.data(), enc.size());
        json ext = {{"buffer", 0},          {"byteOffset", at}, {"byteLength", enc.size()},
                    {"byteStride", stride}, {"count", count},   {"mode", mode}};
        json v = {{"buffer", 1},
                  {"byteOffset", fallback},
                  {"byteLength", count * stride},
                  {"extensions", {{"EXT_meshopt_compression", ext}}}};
        if (std::string(mode) == "ATTRIBUTES") v["byteStride"] = stride;
        fallback += (count * stride + 3) & ~size_t(3);
        g.doc["bufferViews"].push_back(v);
        return int(g.doc["bufferViews"].size() - 1);
    };
    std::vector<float> mn, mx;
    Bounds(s.pos, mn, mx);
    int p =
        g.Accessor(view(s.pos.data(), s.Count(), 12, "ATTRIBUTES"), 5126, s.Count(), "VEC3", false, mn, mx);
    int n = g.Accessor(view(s.nrm.data(), s.Count(), 12, "ATTRIBUTES"), 5126, s.Count(), "VEC3");
    int t = g.Accessor(view(s.uv.data(), s.Count(), 8, "ATTRIBUTES"), 5126, s.Count(), "VEC2");
    int i = g.Accessor(view(s.idx.data(), s.idx.size(), 2, "TRIANGLES"), 5123, s.idx.size(), "SCALAR");
    g.doc["buffers"][1] = {{"byteLength", fallback},
                           {"extensions", {{"EXT_meshopt_compression", {{"fallback", true}}}}}};
    Finish(g, {{"POSITION", p}, {"NORMAL", n}, {"TEXCOORD_0", t}}, i);
    return g.Write(path);
}

bool DracoShape(const Shape& s, const std::string& path) {
    draco::Mesh mesh;
    mesh.set_num_points(uint32_t(s.Count()));
    auto add = [&](draco::GeometryAttribute::Type type, const std::vector<float>& v, int comps) {
        draco::GeometryAttribute ga;
        ga.Init(type, nullptr, int8_t(comps), draco::DT_FLOAT32, false, int64_t(sizeof(float)) * comps, 0);
        int id = mesh.AddAttribute(ga, true, uint32_t(s.Count()));
        for (size_t k = 0; k < s.Count(); ++k)
            mesh.attribute(id)->SetAttributeValue(draco::AttributeValueIndex(uint32_t(k)),
                                                  &v[k * size_t(comps)]);
        return int(mesh.attribute(id)->unique_id());
    };
    int p = add(draco::GeometryAttribute::POSITION, s.pos, 3);
    int n = add(draco::GeometryAttribute::NORMAL, s.nrm, 3);
    int t = add(draco::GeometryAttribute::TEX_COORD, s.uv, 2);
    for (size_t k = 0; k < s.idx.size(); k += 3)
        mesh.AddFace(
            {draco::PointIndex(s.idx[k]), draco::PointIndex(s.idx[k + 1]), draco::PointIndex(s.idx[k + 2])});
    draco::Encoder enc;
    enc.SetAttributeQuantization(draco::GeometryAttribute::POSITION, 14);
    enc.SetAttributeQuantization(draco::GeometryAttribute::NORMAL, 10);
    enc.SetAttributeQuantization(draco::GeometryAttribute::TEX_COORD, 12);
    draco::EncoderBuffer buf;
    if (!enc.EncodeMeshToBuffer(mesh, &buf).ok()) return false;

    GlbWriter g;
    g.Extension("KHR_draco_mesh_compression", true);
    int view = g.View(buf.data(), buf.size());
    std::vector<float> mn, mx;
    Bounds(s.pos, mn, mx);
    int pa = g.Accessor(-1, 5126, s.Count(), "VEC3", false, mn, mx);
    int na = g.Accessor(-1, 5126, s.Count(), "VEC3");
    int ta = g.Accessor(-1, 5126, s.Count(), "VEC2");
    int ia = g.Accessor(-1, 5125, s.idx.size(), "SCALAR");
    Finish(g, {{"POSITION", pa}, {"NORMAL", na}, {"TEXCOORD_0", ta}}, ia);
    g.doc["meshes"][0]["primitives"][0]["extensions"] = {
        {"KHR_draco_mesh_compression",
         {{"bufferView", view}, {"attributes", {{"POSITION", p}, {"NORMAL", n}, {"TEXCOORD_0", t}}}}}};
    return g.Write(path);
}

// A square bar from y 0 to 2 over two joints; "Bend" tips the upper joint 70 degrees and back.
bool SkinnedBar(const std::string& path) {
    std::vector<float> pos, nrm, weights;
    std::vector<uint8_t> joints;
    std::vector<uint16_t> idx;
    const float h = 0.12f;
    const int levels = 16;
    const float sides[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int side = 0; side < 4; ++side) {
        float nx = sides[side][0], nz = sides[side][1];
        float tx = -nz, tz = nx; // along the face
        auto base = uint16_t(pos.size() / 3);
        for (int l = 0; l <= levels; ++l) {
            float y = 2.0f * float(l) / levels;
            float w = std::clamp((y - 0.8f) / 0.4f, 0.0f, 1.0f);
            for (float e : {-1.0f, 1.0f}) {
                pos.insert(pos.end(), {(nx + tx * e) * h, y, (nz + tz * e) * h});
                nrm.insert(nrm.end(), {nx, 0, nz});
                joints.insert(joints.end(), {0, 1, 0, 0});
                weights.insert(weights.end(), {1 - w, w, 0, 0});
            }
        }
        for (int l = 0; l < levels; ++l) {
            auto a = uint16_t(base + l * 2);
            idx.insert(idx.end(), {a, uint16_t(a + 2), uint16_t(a + 1), uint16_t(a + 1), uint16_t(a + 2),
                                   uint16_t(a + 3)});
        }
    }
    GlbWriter g;
    std::vector<float> mn, mx;
    Bounds(pos, mn, mx);
    size_t n = pos.size() / 3;
    int p = g.Accessor(g.View(pos.data(), pos.size() * 4), 5126, n, "VEC3", false, mn, mx);
    int nr = g.Floats(nrm, 3, "VEC3");
    int j = g.Accessor(g.View(joints.data(), joints.size()), 5121, n, "VEC4");
    int w = g.Floats(weights, 4, "VEC4");
    int i = g.Accessor(g.View(idx.data(), idx.size() * 2), 5123, idx.size(), "SCALAR");
    // Inverse bind matrices: the root at the origin, the tip joint one metre up.
    std::vector<float> ibm = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,
                              1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    int ib = g.Floats(ibm, 16, "MAT4");
    std::vector<float> times = {0, 1, 2};
    float s = std::sin(35 * kPi / 180), c = std::cos(35 * kPi / 180);
    std::vector<float> rot = {0, 0, 0, 1, 0, 0, s, c, 0, 0, 0, 1};
    int ti = g.Accessor(g.View(times.data(), 12), 5126, 3, "SCALAR", false, {0}, {2});
    int ro = g.Floats(rot, 4, "VEC4");
    g.doc["meshes"] = {
        {{"name", "Bar"},
         {"primitives",
          {{{"attributes", {{"POSITION", p}, {"NORMAL", nr}, {"JOINTS_0", j}, {"WEIGHTS_0", w}}},
            {"indices", i},
            {"material", 0}}}}}};
    g.doc["materials"] = {
        {{"name", "Steel"},
         {"pbrMetallicRoughness",
          {{"baseColorFactor", {0.3, 0.55, 0.9, 1}}, {"metallicFactor", 0.2}, {"roughnessFactor", 0.5}}}}};
    g.doc["skins"] = {{{"joints", {1, 2}}, {"inverseBindMatrices", ib}, {"skeleton", 1}}};
    g.doc["nodes"] = {{{"name", "Bar"}, {"mesh", 0}, {"skin", 0}},
                      {{"name", "Root"}, {"children", {2}}},
                      {{"name", "Tip"}, {"translation", {0, 1, 0}}}};
    g.doc["scenes"] = {{{"nodes", {0, 1}}}};
    g.doc["scene"] = 0;
    g.doc["animations"] = {
        {{"name", "Bend"},
         {"samplers", {{{"input", ti}, {"output", ro}, {"interpolation", "LINEAR"}}}},
         {"channels", {{{"sampler", 0}, {"target", {{"node", 2}, {"path", "rotation"}}}}}}}};
    return g.Write(path);
}

// A unit cube whose one morph target widens and raises its top; "Grow" plays the weight 0, 1, 0.
bool MorphCube(const std::string& path) {
    std::vector<float> pos, nrm, delta;
    std::vector<uint16_t> idx;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            auto base = uint16_t(pos.size() / 3);
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (int k = 0; k < 4; ++k) {
                float p[3] = {0, 0, 0}, nn[3] = {0, 0, 0};
                p[axis] = 0.5f * sign;
                p[u] = (k & 1 ? 0.5f : -0.5f) * sign;
                p[v] = k & 2 ? 0.5f : -0.5f;
                nn[axis] = sign;
                pos.insert(pos.end(), {p[0], p[1] + 0.5f, p[2]});
                nrm.insert(nrm.end(), {nn[0], nn[1], nn[2]});
                bool top = p[1] > 0;
                delta.insert(delta.end(), {top ? p[0] * 0.8f : 0, top ? 0.6f : 0, top ? p[2] * 0.8f : 0});
            }
            idx.insert(idx.end(), {base, uint16_t(base + 1), uint16_t(base + 3), base, uint16_t(base + 3),
                                   uint16_t(base + 2)});
        }
    GlbWriter g;
    std::vector<float> mn, mx, dmn, dmx;
    Bounds(pos, mn, mx);
    Bounds(delta, dmn, dmx);
    size_t n = pos.size() / 3;
    int p = g.Accessor(g.View(pos.data(), pos.size() * 4), 5126, n, "VEC3", false, mn, mx);
    int nr = g.Floats(nrm, 3, "VEC3");
    int d = g.Accessor(g.View(delta.data(), delta.size() * 4), 5126, n, "VEC3", false, dmn, dmx);
    int i = g.Accessor(g.View(idx.data(), idx.size() * 2), 5123, idx.size(), "SCALAR");
    std::vector<float> times = {0, 1, 2}, w = {0, 1, 0};
    int ti = g.Accessor(g.View(times.data(), 12), 5126, 3, "SCALAR", false, {0}, {2});
    int wo = g.Floats(w, 1, "SCALAR");
    g.doc["meshes"] = {{{"name", "Cube"},
                        {"weights", {0}},
                        {"primitives",
                         {{{"attributes", {{"POSITION", p}, {"NORMAL", nr}}},
                           {"targets", {{{"POSITION", d}}}},
                           {"indices", i},
                           {"material", 0}}}}}};
    g.doc["materials"] = {
        {{"name", "Paint"},
         {"pbrMetallicRoughness",
          {{"baseColorFactor", {0.2, 0.7, 0.4, 1}}, {"metallicFactor", 0}, {"roughnessFactor", 0.6}}}}};
    g.doc["nodes"] = {{{"name", "Cube"}, {"mesh", 0}}};
    g.doc["scenes"] = {{{"nodes", {0}}}};
    g.doc["scene"] = 0;
    g.doc["animations"] = {
        {{"name", "Grow"},
         {"samplers", {{{"input", ti}, {"output", wo}, {"interpolation", "LINEAR"}}}},
         {"channels", {{{"sampler", 0}, {"target", {{"node", 0}, {"path", "weights"}}}}}}}};
    return g.Write(path);
}

// An axis-aligned box standing on y = 0, with flat normals.
void Cuboid(const float size[3], std::vector<float>& pos, std::vector<float>& nrm,
            std::vector<uint16_t>& idx) {
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            auto base = uint16_t(pos.size() / 3);
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (int k = 0; k < 4; ++k) {
                float p[3] = {0, 0, 0}, nn[3] = {0, 0, 0};
                p[axis] = 0.5f * sign * size[axis];
                p[u] = (k & 1 ? 0.5f : -0.5f) * sign * size[u];
                p[v] = (k & 2 ? 0.5f : -0.5f) * size[v];
                nn[axis] = sign;
                pos.insert(pos.end(), {p[0], p[1] + size[1] * 0.5f, p[2]});
                nrm.insert(nrm.end(), {nn[0], nn[1], nn[2]});
            }
            idx.insert(idx.end(), {base, uint16_t(base + 1), uint16_t(base + 3), base, uint16_t(base + 3),
                                   uint16_t(base + 2)});
        }
}

// A document whose one node is a cuboid of this size.
void CuboidShape(GlbWriter& g, const float size[3]) {
    std::vector<float> pos, nrm;
    std::vector<uint16_t> idx;
    Cuboid(size, pos, nrm, idx);
    std::vector<float> mn, mx;
    Bounds(pos, mn, mx);
    int p = g.Accessor(g.View(pos.data(), pos.size() * 4), 5126, pos.size() / 3, "VEC3", false, mn, mx);
    int n = g.Floats(nrm, 3, "VEC3");
    int i = g.Accessor(g.View(idx.data(), idx.size() * 2), 5123, idx.size(), "SCALAR");
    Finish(g, {{"POSITION", p}, {"NORMAL", n}}, i);
}

// A long low box, two metres by 0.2 by 0.3: a product much wider than it is tall.
bool LongBox(const std::string& path) {
    const float size[3] = {2.0f, 0.2f, 0.3f};
    GlbWriter g;
    CuboidShape(g, size);
    return g.Write(path);
}

// A box whose lid lifts three times the box's height above it and comes back over 2 s: a clip
// that moves a part far from where it rests.
bool LiftingLid(const std::string& path) {
    const float size[3] = {1.0f, 1.0f, 1.0f};
    GlbWriter g;
    CuboidShape(g, size);
    std::vector<float> times = {0, 1, 2}, lift = {0, 1, 0, 0, 4, 0, 0, 1, 0};
    int ti =
        g.Accessor(g.View(times.data(), times.size() * 4), 5126, times.size(), "SCALAR", false, {0}, {2});
    int lo = g.Floats(lift, 3, "VEC3");
    g.doc["nodes"].push_back(
        {{"name", "Lid"}, {"mesh", 0}, {"translation", {0, 1, 0}}, {"scale", {1, 0.2, 1}}});
    g.doc["scenes"] = {{{"nodes", {0, 1}}}};
    g.doc["animations"] = {
        {{"name", "Lift"},
         {"samplers", {{{"input", ti}, {"output", lo}, {"interpolation", "LINEAR"}}}},
         {"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "translation"}}}}}}}};
    return g.Write(path);
}

// A small product of five parts for product files: a named body holding an unnamed node whose
// mesh is named (the lid), a named group (the handle) of an unnamed node with an unnamed mesh and
// a named grip, and a named fan beside it; a model as CAD exports leave them, names and all.
// `scale` 1000: the same in millimetres, as CAD exports often are, under a node that scales it.
bool Assembly(const std::string& path, float scale = 1) {
    const float size[3] = {1.0f, 1.0f, 1.0f};
    GlbWriter g;
    CuboidShape(g, size);
    json prim = g.doc["meshes"][0]["primitives"][0];
    g.doc["meshes"] = {{{"name", "Block"}, {"primitives", {prim}}},
                       {{"name", "LidMesh"}, {"primitives", {prim}}},
                       {{"primitives", {prim}}}};
    g.doc["nodes"] = {
        {{"name", "Body"}, {"mesh", 0}, {"scale", {1.2, 0.5, 0.7}}, {"children", {1, 2}}},
        {{"mesh", 1}, {"translation", {0, 1, 0}}, {"scale", {0.9, 0.2, 0.9}}},
        {{"name", "Handle"}, {"translation", {0.9, 0, 0}}, {"children", {3, 4}}},
        {{"mesh", 2}, {"scale", {0.2, 0.8, 0.3}}},
        {{"name", "Grip"}, {"mesh", 0}, {"translation", {0.15, 0, 0}}, {"scale", {0.1, 0.6, 0.3}}},
        {{"name", "Fan"}, {"mesh", 0}, {"translation", {-1, 0.1, 0}}, {"scale", {0.1, 0.3, 0.3}}}};
    g.doc["scenes"] = {{{"nodes", {0, 5}}}};
    if (scale != 1) {
        g.doc["nodes"].push_back(
            {{"name", "Millimetres"}, {"scale", {scale, scale, scale}}, {"children", {0, 5}}});
        g.doc["scenes"] = {{{"nodes", {6}}}};
    }
    return g.Write(path);
}

// A smooth sphere with one material extension; `backdrop` adds a green panel behind it (for
// looking through transmissive ones).
bool MaterialSphere(const std::string& path, const char* extension, json settings, json material,
                    bool backdrop) {
    Shape s = Lumpy(48, 96, 0);
    GlbWriter g;
    if (extension) g.Extension(extension, false);
    std::vector<float> mn, mx;
    Bounds(s.pos, mn, mx);
    int p = g.Accessor(g.View(s.pos.data(), s.pos.size() * 4), 5126, s.Count(), "VEC3", false, mn, mx);
    int n = g.Floats(s.nrm, 3, "VEC3");
    int i = g.Accessor(g.View(s.idx.data(), s.idx.size() * 2), 5123, s.idx.size(), "SCALAR");
    material["name"] = "Sphere";
    if (!material.contains("pbrMetallicRoughness"))
        material["pbrMetallicRoughness"] = {
            {"baseColorFactor", {0.7, 0.08, 0.08, 1}}, {"metallicFactor", 0}, {"roughnessFactor", 0.6}};
    if (extension) material["extensions"][extension] = settings;
    g.doc["materials"] = {
        material,
        {{"name", "Backdrop"},
         {"pbrMetallicRoughness",
          {{"baseColorFactor", {0.05, 0.8, 0.1, 1}}, {"metallicFactor", 0}, {"roughnessFactor", 0.8}}}}};
    g.doc["meshes"] = {
        {{"name", "Sphere"},
         {"primitives",
          {{{"attributes", {{"POSITION", p}, {"NORMAL", n}}}, {"indices", i}, {"material", 0}}}}}};
    g.doc["nodes"] = {{{"name", "Sphere"}, {"mesh", 0}}};
    g.doc["scenes"] = {{{"nodes", {0}}}};
    g.doc["scene"] = 0;
    if (backdrop) {
        // A thin panel 0.9 m behind the sphere's centre, wider than the sphere.
        std::vector<float> bp = {-0.9f, -0.4f, -0.9f, 0.9f,  -0.4f, -0.9f,
                                 0.9f,  1.4f,  -0.9f, -0.9f, 1.4f,  -0.9f};
        std::vector<float> bn = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        std::vector<uint16_t> bi = {0, 1, 2, 0, 2, 3};
        std::vector<float> bmn, bmx;
        Bounds(bp, bmn, bmx);
        int a = g.Accessor(g.View(bp.data(), bp.size() * 4), 5126, 4, "VEC3", false, bmn, bmx);
        int b = g.Floats(bn, 3, "VEC3");
        int c = g.Accessor(g.View(bi.data(), bi.size() * 2), 5123, 6, "SCALAR");
        g.doc["meshes"].push_back(
            {{"name", "Backdrop"},
             {"primitives",
              {{{"attributes", {{"POSITION", a}, {"NORMAL", b}}}, {"indices", c}, {"material", 1}}}}});
        g.doc["nodes"].push_back({{"name", "Backdrop"}, {"mesh", 1}});
        g.doc["scenes"][0]["nodes"].push_back(1);
    }
    return g.Write(path);
}

bool MaterialSpheres(const std::string& dir) {
    json none = json::object();
    return MaterialSphere(dir + "/sphere_unlit.glb", "KHR_materials_unlit", none, none, false) &&
           MaterialSphere(dir + "/sphere_emissive.glb", "KHR_materials_emissive_strength",
                          {{"emissiveStrength", 4}}, {{"emissiveFactor", {0.2, 0.1, 0.02}}}, false) &&
           MaterialSphere(dir + "/sphere_clearcoat.glb", "KHR_materials_clearcoat",
                          {{"clearcoatFactor", 1}, {"clearcoatRoughnessFactor", 0.03}}, none, false) &&
           MaterialSphere(dir + "/sphere_sheen.glb", "KHR_materials_sheen",
                          {{"sheenColorFactor", {1, 1, 1}}, {"sheenRoughnessFactor", 0.4}},
                          {{"pbrMetallicRoughness",
                            {{"baseColorFactor", {0.08, 0.08, 0.25, 1}},
                             {"metallicFactor", 0},
                             {"roughnessFactor", 0.9}}}},
                          false) &&
           MaterialSphere(
               dir + "/sphere_transmission.glb", "KHR_materials_transmission", {{"transmissionFactor", 1}},
               {{"pbrMetallicRoughness",
                 {{"baseColorFactor", {1, 1, 1, 1}}, {"metallicFactor", 0}, {"roughnessFactor", 0.05}}}},
               true) &&
           MaterialSphere(dir + "/sphere_specular.glb", "KHR_materials_specular",
                          {{"specularFactor", 1}, {"specularColorFactor", {0.2, 0.4, 1.0}}},
                          {{"pbrMetallicRoughness",
                            {{"baseColorFactor", {0.03, 0.03, 0.03, 1}},
                             {"metallicFactor", 0},
                             {"roughnessFactor", 0.15}}}},
                          false) &&
           MaterialSphere(dir + "/sphere_ior.glb", "KHR_materials_ior", {{"ior", 1.0}},
                          {{"pbrMetallicRoughness",
                            {{"baseColorFactor", {0.7, 0.08, 0.08, 1}},
                             {"metallicFactor", 0},
                             {"roughnessFactor", 0.15}}}},
                          false);
}

bool VolumeSphere(const std::string& path) {
    // Transmission through a blue-absorbing volume: what shows through turns blue.
    return MaterialSphere(
        path, "KHR_materials_transmission", {{"transmissionFactor", 1}},
        {{"pbrMetallicRoughness",
          {{"baseColorFactor", {1, 1, 1, 1}}, {"metallicFactor", 0}, {"roughnessFactor", 0.05}}},
         {"extensions",
          {{"KHR_materials_volume",
            {{"thicknessFactor", 1.0},
             {"attenuationDistance", 0.3},
             {"attenuationColor", {0.1, 0.3, 1.0}}}}}}},
        true);
}

// An outdoor sky as an equirectangular Radiance HDR image, 1024 x 512: blue above, a warm sun
// 35 degrees up to the front left, brown ground below.
bool SkyHdr(const std::string& path) {
    const int w = 1024, h = 512;
    std::vector<float> rgb(size_t(w) * h * 3);
    const float sunU = 0.5f - 40.0f / 360.0f, sunV = (90.0f - 35.0f) / 180.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float u = (float(x) + 0.5f) / w, v = (float(y) + 0.5f) / h;
            float up = std::cos(v * kPi);
            float c[3];
            if (up >= 0) {
                float t = std::pow(up, 0.5f);
                c[0] = 0.9f - 0.6f * t, c[1] = 1.0f - 0.45f * t, c[2] = 1.2f - 0.1f * t;
            } else {
                c[0] = 0.25f, c[1] = 0.18f, c[2] = 0.12f;
            }
            float du = std::fabs(u - sunU) * 2 * std::sin(v * kPi), dv = std::fabs(v - sunV);
            if (du * du + dv * dv < 0.0004f) c[0] = 60, c[1] = 55, c[2] = 45;
            for (int k = 0; k < 3; ++k)
                rgb[(size_t(y) * w + size_t(x)) * 3 + size_t(k)] = c[k];
        }
    return stbi_write_hdr(path.c_str(), w, h, 3, rgb.data()) != 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    Shape s = Lumpy(40, 64);
    bool ok = PlainShape(s, dir + "/shape.glb") && QuantisedShape(s, dir + "/shape_quantized.glb") &&
              MeshoptShape(s, dir + "/shape_meshopt.glb") && DracoShape(s, dir + "/shape_draco.glb") &&
              SkinnedBar(dir + "/bar_skinned.glb") && MorphCube(dir + "/cube_morph.glb") &&
              LongBox(dir + "/box_long.glb") && LiftingLid(dir + "/box_lid.glb") &&
              Assembly(dir + "/assembly.glb") && Assembly(dir + "/assembly_mm.glb", 1000) &&
              MaterialSpheres(dir) && VolumeSphere(dir + "/sphere_volume.glb") && SkyHdr(dir + "/sky.hdr");
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the fixtures into %s\n", argv[0], dir.c_str());
        return 1;
    }
    return 0;
}

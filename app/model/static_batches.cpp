#include "static_batches.hpp"

#include "assets.hpp"
#include "engine/scene/scene_object.hpp"

#include <algorithm>
#include <cmath>

namespace vt::render {

namespace {

bool SameSlot(const vt::TextureSlot& a, const vt::TextureSlot& b) {
    return a.texture == b.texture && a.uvSet == b.uvSet && a.offset.x == b.offset.x &&
           a.offset.y == b.offset.y && a.scale.x == b.scale.x && a.scale.y == b.scale.y &&
           a.rotation == b.rotation;
}

bool Same(Vec3 a, Vec3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool Same(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Everything a draw reads of a material (not its name).
bool SameLook(const vt::Material& a, const vt::Material& b) {
    const vt::MaterialLayers &l = a.layers, &m = b.layers;
    return Same(a.baseColor, b.baseColor) && a.metallic == b.metallic && a.roughness == b.roughness &&
           Same(a.emissive, b.emissive) && a.normalScale == b.normalScale &&
           a.occlusionStrength == b.occlusionStrength && a.alphaMode == b.alphaMode &&
           a.alphaCutoff == b.alphaCutoff && a.doubleSided == b.doubleSided &&
           SameSlot(a.baseColorTexture, b.baseColorTexture) &&
           SameSlot(a.metallicRoughnessTexture, b.metallicRoughnessTexture) &&
           SameSlot(a.normalTexture, b.normalTexture) && SameSlot(a.occlusionTexture, b.occlusionTexture) &&
           SameSlot(a.emissiveTexture, b.emissiveTexture) && l.unlit == m.unlit &&
           l.clearcoat == m.clearcoat && l.clearcoatRoughness == m.clearcoatRoughness &&
           Same(l.sheenColor, m.sheenColor) && l.sheenRoughness == m.sheenRoughness &&
           l.transmission == m.transmission && l.ior == m.ior && l.specular == m.specular &&
           Same(l.specularColor, m.specularColor) && l.thickness == m.thickness &&
           l.attenuationDistance == m.attenuationDistance && Same(l.attenuationColor, m.attenuationColor);
}

// Blended and transmissive surfaces are sorted one by one; they stay apart.
bool Mergeable(const vt::Material& m) {
    return m.alphaMode != vt::AlphaMode::Blend && m.layers.transmission <= 0;
}

// The same placement up to rounding: a composed world matrix and one built from a pose differ in
// the last bits, a part that moves by more than that does not.
bool Near(const Mat4& a, const Mat4& b) {
    float scale = 1;
    for (float v : b.m)
        scale = std::max(scale, std::fabs(v));
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m[i] - b.m[i]) <= 1e-5f * scale)) return false;
    return true;
}

struct Layout {
    bool tangents, colors;
    size_t subs;
    bool operator==(const Layout&) const = default;
};

Layout LayoutOf(const vt::Mesh& m) {
    return {!m.tangents.empty(), !m.colors.empty(), m.submeshes.size()};
}

// Appends `src`'s submeshes under `xf` to `out`, one submesh each.
void Append(const vt::Mesh& src, const Mat4& xf, vt::Mesh& out, std::vector<int64_t>& remap) {
    // Normals go by the inverse transpose; a mirroring placement turns the triangles around, so
    // that they face as they did.
    Mat4 inv = xf.Inverse().Transpose();
    float det = xf.at(0, 0) * (xf.at(1, 1) * xf.at(2, 2) - xf.at(1, 2) * xf.at(2, 1)) -
                xf.at(0, 1) * (xf.at(1, 0) * xf.at(2, 2) - xf.at(1, 2) * xf.at(2, 0)) +
                xf.at(0, 2) * (xf.at(1, 0) * xf.at(2, 1) - xf.at(1, 1) * xf.at(2, 0));
    float sign = det < 0 ? -1.0f : 1.0f;
    for (size_t k = 0; k < src.submeshes.size(); ++k) {
        remap.assign(src.positions.size(), -1);
        auto& indices = out.submeshes[k].indices;
        const auto& from = src.submeshes[k].indices;
        for (size_t t = 0; t + 2 < from.size(); t += 3) {
            uint32_t tri[3] = {from[t], from[t + 1], from[t + 2]};
            if (sign < 0) std::swap(tri[1], tri[2]);
            for (uint32_t v : tri) {
                if (remap[v] < 0) {
                    remap[v] = int64_t(out.positions.size());
                    out.positions.push_back(xf.MultiplyPoint(src.positions[v]));
                    out.normals.push_back(inv.MultiplyVector(src.normals[v]));
                    out.uv0.push_back(src.uv0[v]);
                    out.uv1.push_back(src.uv1[v]);
                    if (!src.colors.empty()) out.colors.push_back(src.colors[v]);
                    if (!src.tangents.empty()) {
                        const float* t4 = &src.tangents[size_t(v) * 4];
                        Vec3 t3 = xf.MultiplyVector({t4[0], t4[1], t4[2]});
                        out.tangents.insert(out.tangents.end(), {t3.x, t3.y, t3.z, t4[3] * sign});
                    }
                }
                indices.push_back(uint32_t(remap[v]));
            }
        }
    }
}

} // namespace

std::vector<StaticBatchData> BuildStaticBatches(const ModelData& m, const ModelAssets& assets) {
    size_t n = m.nodes.size();
    std::vector<char> moved(n, 0), still(n, 0), made(n, 0);
    for (const auto& a : m.animations)
        for (const auto& c : a.channels)
            if (c.node >= 0 && size_t(c.node) < n && c.path != AnimPath::Weights) moved[size_t(c.node)] = 1;
    // As Instantiate makes them: the default scene's nodes, parents first.
    for (int i : m.order) {
        const NodeData& node = m.nodes[size_t(i)];
        bool root = node.parent < 0;
        made[size_t(i)] =
            root ? std::find(m.roots.begin(), m.roots.end(), i) != m.roots.end() : made[size_t(node.parent)];
        still[size_t(i)] = !moved[size_t(i)] && (root || still[size_t(node.parent)]);
    }
    std::vector<Pose> poses;
    std::vector<Mat4> rest;
    RestPose(m, poses);
    WorldMatrices(m, poses, rest);

    // Only small parts: the large ones hide much of what lies behind them and are drawn one by
    // one, nearest first; merged parts are drawn after them, mostly skipped by the depth test.
    auto radius = [](const vt::Bounds& b, const Mat4& xf) {
        Bounds w;
        for (int k = 0; k < 8; ++k)
            w.Add(xf.MultiplyPoint(
                {k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z}));
        return w.Radius();
    };
    Bounds all = ModelBounds(m, rest);
    float small = kSmallPart * all.Radius();

    std::vector<StaticBatchData> groups;
    std::vector<Layout> layouts;
    for (int i : m.order) {
        const NodeData& node = m.nodes[size_t(i)];
        if (!made[size_t(i)] || !still[size_t(i)] || node.mesh < 0 || node.skin >= 0) continue;
        size_t mi = size_t(node.mesh);
        if (assets.deform[mi]) continue;
        const vt::Mesh& mesh = *assets.meshes[mi];
        if (!(radius(mesh.bounds, rest[size_t(i)]) <= small)) continue;
        const auto& mats = assets.meshMaterials[mi];
        if (mesh.submeshes.empty() || mats.size() != mesh.submeshes.size()) continue;
        if (!std::all_of(mats.begin(), mats.end(), [](const auto& p) { return p && Mergeable(*p); }))
            continue;
        Layout layout = LayoutOf(mesh);
        size_t g = 0;
        for (; g < groups.size(); ++g) {
            if (!(layouts[g] == layout)) continue;
            bool same = true;
            for (size_t k = 0; k < mats.size() && same; ++k)
                same = SameLook(*mats[k], groups[g].looks[k]);
            if (same) break;
        }
        if (g == groups.size()) {
            groups.emplace_back();
            layouts.push_back(layout);
            groups[g].materials = mats;
            for (const auto& p : mats)
                groups[g].looks.push_back(*p);
        }
        groups[g].members.push_back({i, rest[size_t(i)]});
    }
    std::erase_if(groups, [](const StaticBatchData& g) { return g.members.size() < 2; });
    std::vector<int64_t> remap;
    for (auto& g : groups) {
        auto merged = std::make_shared<vt::Mesh>();
        merged->name = "static batch";
        merged->submeshes.resize(g.looks.size());
        bool first = true;
        for (const auto& member : g.members) {
            const vt::Mesh& mesh = *assets.meshes[size_t(m.nodes[size_t(member.node)].mesh)];
            Append(mesh, member.rest, *merged, remap);
            // The box the members' own boxes span, as the renderer sees them one by one: the
            // shadow and the ground are fitted to it.
            const vt::Bounds& b = mesh.bounds;
            for (int k = 0; k < 8; ++k) {
                Vec3 p = member.rest.MultiplyPoint(
                    {k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z});
                if (first) merged->bounds = {p, p};
                merged->bounds.Encapsulate(p);
                first = false;
            }
        }
        g.mesh = std::move(merged);
    }
    return groups;
}

bool StaticBatches::Intact(size_t g, const Mat4& host, std::vector<const MeshRenderer*>& covered) const {
    if (g >= assets->batches.size() || g >= members.size()) return false;
    const StaticBatchData& batch = assets->batches[g];
    size_t start = covered.size();
    for (size_t j = 0; j < batch.members.size(); ++j) {
        SceneObject* o = members[g][j].get();
        const MeshRenderer* r = o ? o->GetComponent<MeshRenderer>() : nullptr;
        int mesh = assets->model->nodes[size_t(batch.members[j].node)].mesh;
        bool intact = r && r->enabled() && r->visible && r->mesh == assets->meshes[size_t(mesh)] &&
                      r->materials.size() == batch.looks.size();
        for (size_t k = 0; k < batch.looks.size() && intact; ++k)
            intact = r->materials[k] && SameLook(*r->materials[k], batch.looks[k]);
        if (!intact || !Near(o->localToWorldMatrix(), host * batch.members[j].rest)) {
            covered.resize(start);
            return false;
        }
        covered.push_back(r);
    }
    return true;
}

} // namespace vt::render

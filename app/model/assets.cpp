#include "assets.hpp"

#include "engine/anim/clip.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

#include <algorithm>

namespace vt::render {

namespace {

// Samplers of textures built here. Keyed by address and checked through the weak pointer, so a
// freed texture whose address is reused never inherits settings.
struct SamplerEntry {
    std::weak_ptr<const vt::Texture> texture;
    const vt::Texture* key;
    SamplerData sampler;
};
std::vector<SamplerEntry>& Samplers() {
    static std::vector<SamplerEntry> s;
    return s;
}

void RememberSampler(const std::shared_ptr<const vt::Texture>& t, SamplerData s) {
    auto& all = Samplers();
    std::erase_if(all, [](const SamplerEntry& e) { return e.texture.expired(); });
    all.push_back({t, t.get(), s});
}

// Engine textures of a model's textures, one per colour space a texture is used in, so that each is
// uploaded once and its pixels can leave the CPU. The first texture of an image takes its pixels
// when the model may give them up; others copy them.
class TextureBuilder {
  public:
    TextureBuilder(const ModelData& m, ModelData* movable)
        : m_(m), movable_(movable), built_(m.textures.size() * 2), first_(m.images.size()) {}

    std::shared_ptr<const vt::Texture> Get(int texture, bool srgb) {
        auto& slot = built_[size_t(texture) * 2 + (srgb ? 1 : 0)];
        if (slot) return slot;
        const TextureData& t = m_.textures[size_t(texture)];
        const ImageData& img = m_.images[size_t(t.image)];
        auto tex = std::make_shared<vt::Texture>();
        tex->name = img.name;
        tex->width = img.width;
        tex->height = img.height;
        tex->channels = 4;
        tex->srgb = srgb;
        tex->fromFile = true;
        auto& first = first_[size_t(t.image)];
        ImageData* own = movable_ ? &movable_->images[size_t(t.image)] : nullptr;
        if (first)
            tex->pixels = first->pixels;
        else if (own)
            tex->pixels = std::move(own->rgba);
        else
            tex->pixels = img.rgba;
        // Levels made with the pixels serve the data texture; a colour one has GL make its own.
        if (!srgb && first && !first->srgb)
            tex->mips = first->mips;
        else if (!srgb)
            tex->mips = own ? std::move(own->mips) : img.mips;
        if (!first) first = tex;
        RememberSampler(tex, t.sampler);
        slot = tex;
        return slot;
    }
    // Each texture built and the image it came from.
    void List(std::vector<ModelAssets::TextureImage>& out) const {
        for (size_t k = 0; k < built_.size(); ++k)
            if (built_[k]) out.push_back({built_[k], m_.textures[k / 2].image});
    }

  private:
    const ModelData& m_;
    ModelData* movable_;
    std::vector<std::shared_ptr<const vt::Texture>> built_;
    std::vector<std::shared_ptr<vt::Texture>> first_;
};

std::shared_ptr<vt::Material> ConvertMaterial(const MaterialData& d, TextureBuilder& textures) {
    auto m = std::make_shared<vt::Material>();
    m->name = d.name;
    m->baseColor = d.baseColor;
    m->metallic = d.metallic;
    m->roughness = d.roughness;
    m->emissive = {d.emissive.x, d.emissive.y, d.emissive.z, 1};
    m->normalScale = d.normalScale;
    m->occlusionStrength = d.occlusionStrength;
    m->alphaMode = d.alphaMode == AlphaMode::Mask    ? vt::AlphaMode::Mask
                   : d.alphaMode == AlphaMode::Blend ? vt::AlphaMode::Blend
                                                     : vt::AlphaMode::Opaque;
    m->alphaCutoff = d.alphaCutoff;
    m->doubleSided = d.doubleSided;
    m->layers = d.layers;
    auto slot = [&](const TextureSlot& s, vt::TextureSlot& out, bool srgb) {
        if (s.texture < 0) return;
        out.texture = textures.Get(s.texture, srgb);
        out.uvSet = s.texCoord;
        // Back from the matrix to the extension's offset, rotation and scale.
        const float* t = s.uvTransform;
        out.offset = {t[4], t[5]};
        out.scale = {std::sqrt(t[0] * t[0] + t[1] * t[1]), std::sqrt(t[2] * t[2] + t[3] * t[3])};
        out.rotation = std::atan2(-t[1], t[0]);
    };
    slot(d.baseColorTex, m->baseColorTexture, true);
    slot(d.metalRoughTex, m->metallicRoughnessTexture, false);
    slot(d.normalTex, m->normalTexture, false);
    slot(d.occlusionTex, m->occlusionTexture, false);
    slot(d.emissiveTex, m->emissiveTexture, true);
    return m;
}

// Triangle list of a primitive, whatever its mode; empty for points and lines.
std::vector<uint32_t> Triangles(const PrimitiveData& p) {
    size_t n = p.indices.empty() ? p.VertexCount() : p.indices.size();
    auto at = [&](size_t k) { return p.indices.empty() ? uint32_t(k) : p.indices[k]; };
    std::vector<uint32_t> out;
    if (p.mode == 4) {
        out.reserve(n);
        for (size_t k = 0; k + 2 < n; k += 3)
            out.insert(out.end(), {at(k), at(k + 1), at(k + 2)});
    } else if (p.mode == 5) {
        for (size_t k = 2; k < n; ++k)
            if (k % 2)
                out.insert(out.end(), {at(k - 1), at(k - 2), at(k)});
            else
                out.insert(out.end(), {at(k - 2), at(k - 1), at(k)});
    } else if (p.mode == 6) {
        for (size_t k = 2; k < n; ++k)
            out.insert(out.end(), {at(0), at(k - 1), at(k)});
    }
    return out;
}

} // namespace

bool RefillTextures(const ModelAssets& assets, const ModelData& fresh, std::string& error) {
    for (const auto& [tex, image] : assets.textures) {
        if (!tex->pixels.empty()) continue;
        const ImageData* img =
            image >= 0 && size_t(image) < fresh.images.size() ? &fresh.images[size_t(image)] : nullptr;
        if (!img || img->width != tex->width || img->height != tex->height ||
            img->rgba.size() != size_t(tex->width) * size_t(tex->height) * 4) {
            error = "image " + std::to_string(image) + " is not what it was";
            return false;
        }
        tex->pixels = img->rgba;
        tex->mips = tex->srgb ? std::vector<uint8_t>{} : img->mips;
    }
    return true;
}

SamplerData SamplerOf(const vt::Texture& texture) {
    for (const auto& e : Samplers())
        if (e.key == &texture) {
            auto alive = e.texture.lock();
            if (alive.get() == &texture) return e.sampler;
        }
    return {};
}

static std::shared_ptr<const ModelAssets> Build(std::shared_ptr<const ModelData> model, ModelData* movable) {
    auto a = std::make_shared<ModelAssets>();
    a->model = model;
    const ModelData& m = *model;
    TextureBuilder textures(m, movable);
    for (const auto& d : m.materials)
        a->materials.push_back(ConvertMaterial(d, textures));
    textures.List(a->textures);
    auto fallback = std::make_shared<vt::Material>(); // glTF's default material
    fallback->name = "Default";
    fallback->metallic = 1;
    fallback->roughness = 1;

    for (size_t mi = 0; mi < m.meshes.size(); ++mi) {
        const MeshData& src = m.meshes[mi];
        auto mesh = std::make_shared<vt::Mesh>();
        mesh->name = src.name;
        std::vector<std::shared_ptr<vt::Material>> mats;
        bool tangents = std::any_of(src.primitives.begin(), src.primitives.end(),
                                    [](const PrimitiveData& p) { return p.hasTangents; });
        bool colors = std::any_of(src.primitives.begin(), src.primitives.end(),
                                  [](const PrimitiveData& p) { return p.hasColors; });
        bool first = true;
        bool skinned = std::any_of(src.primitives.begin(), src.primitives.end(),
                                   [](const PrimitiveData& p) { return !p.joints.empty(); });
        std::shared_ptr<MeshDeformData> deform;
        std::vector<std::vector<std::shared_ptr<vt::Material>>> variants;
        if (std::any_of(src.primitives.begin(), src.primitives.end(),
                        [](const PrimitiveData& p) { return !p.variantMaterials.empty(); }))
            variants.resize(m.variants.size());
        if (skinned || src.MorphTargets() > 0) {
            deform = std::make_shared<MeshDeformData>();
            deform->morphPositions.resize(src.MorphTargets());
            deform->morphNormals.resize(src.MorphTargets());
            deform->defaultWeights = src.weights;
        }
        for (const auto& p : src.primitives) {
            std::vector<uint32_t> tris = Triangles(p);
            if (tris.empty()) {
                a->warnings.push_back("mesh '" + src.name + "': points and lines are not drawn");
                continue;
            }
            uint32_t base = uint32_t(mesh->positions.size());
            for (size_t v = 0; v < p.VertexCount(); ++v) {
                const float* f = &p.vertices[v * kVertexFloats];
                Vec3 pos{f[0], f[1], f[2]};
                mesh->positions.push_back(pos);
                mesh->normals.push_back({f[3], f[4], f[5]});
                if (tangents) mesh->tangents.insert(mesh->tangents.end(), {f[6], f[7], f[8], f[9]});
                mesh->uv0.push_back({f[10], f[11]});
                mesh->uv1.push_back({f[12], f[13]});
                if (colors) mesh->colors.push_back({f[14], f[15], f[16], f[17]});
                if (first) mesh->bounds = {pos, pos};
                mesh->bounds.Encapsulate(pos);
                first = false;
                if (!deform) continue;
                if (skinned) {
                    bool has = !p.joints.empty();
                    deform->joints.push_back(
                        has ? std::array<uint16_t, 4>{p.joints[v * 4], p.joints[v * 4 + 1],
                                                      p.joints[v * 4 + 2], p.joints[v * 4 + 3]}
                            : std::array<uint16_t, 4>{0, 0, 0, 0});
                    deform->weights.push_back(
                        has ? std::array<float, 4>{p.weights[v * 4], p.weights[v * 4 + 1],
                                                   p.weights[v * 4 + 2], p.weights[v * 4 + 3]}
                            : std::array<float, 4>{1, 0, 0, 0});
                }
                for (size_t t = 0; t < p.morphPositions.size(); ++t) {
                    const auto& dp = p.morphPositions[t];
                    deform->morphPositions[t].push_back({dp[v * 3], dp[v * 3 + 1], dp[v * 3 + 2]});
                    const auto& dn = p.morphNormals[t];
                    // A target without normals moves them by nothing.
                    deform->morphNormals[t].push_back(
                        dn.empty() ? Vec3{} : Vec3{dn[v * 3], dn[v * 3 + 1], dn[v * 3 + 2]});
                }
            }
            for (uint32_t& i : tris)
                i += base;
            mesh->submeshes.push_back({std::move(tris)});
            mats.push_back(p.material >= 0 ? a->materials[size_t(p.material)] : fallback);
            for (size_t v = 0; v < variants.size(); ++v) {
                int vm = v < p.variantMaterials.size() ? p.variantMaterials[v] : -1;
                variants[v].push_back(vm >= 0 ? a->materials[size_t(vm)] : nullptr);
            }
        }
        a->meshes.push_back(std::move(mesh));
        a->meshMaterials.push_back(std::move(mats));
        a->meshVariants.push_back(std::move(variants));
        a->deform.push_back(std::move(deform));
    }
    a->batches = BuildStaticBatches(m, *a);
    return a;
}

std::shared_ptr<const ModelAssets> BuildAssets(std::shared_ptr<ModelData> model) {
    return Build(std::shared_ptr<const ModelData>(model), model.get());
}

std::shared_ptr<const ModelAssets> BuildAssets(std::shared_ptr<const ModelData> model) {
    return Build(std::move(model), nullptr);
}

void Instantiate(const std::shared_ptr<const ModelAssets>& shared, vt::SceneObject& into) {
    const ModelAssets& assets = *shared;
    const ModelData& m = *assets.model;
    std::vector<std::pair<vt::SceneObject*, int>> deformed; // object, node
    World& world = into.world();
    std::vector<vt::SceneObject*> made(m.nodes.size(), nullptr);
    for (int n : m.order) {
        const NodeData& node = m.nodes[size_t(n)];
        vt::SceneObject* parent = node.parent >= 0 ? made[size_t(node.parent)] : &into;
        if (!parent) continue; // under a root outside the default scene
        if (node.parent < 0 && std::find(m.roots.begin(), m.roots.end(), n) == m.roots.end()) continue;
        vt::SceneObject* o = world.CreateObject(node.name, parent);
        o->SetLocalPosition(node.translation);
        o->SetLocalRotation(node.rotation);
        o->SetLocalScale(node.scale);
        made[size_t(n)] = o;
        if (node.mesh >= 0 && !assets.meshes[size_t(node.mesh)]->submeshes.empty()) {
            auto* r = o->AddComponent<vt::MeshRenderer>();
            r->mesh = assets.meshes[size_t(node.mesh)];
            r->materials = assets.meshMaterials[size_t(node.mesh)];
            r->variantMaterials = assets.meshVariants[size_t(node.mesh)];
            if (assets.deform[size_t(node.mesh)]) deformed.push_back({o, n});
        }
    }
    if (!assets.batches.empty()) {
        auto* batches = into.AddComponent<StaticBatches>();
        batches->assets = shared;
        for (const auto& g : assets.batches) {
            batches->members.emplace_back();
            for (const auto& member : g.members)
                batches->members.back().emplace_back(made[size_t(member.node)]);
        }
    }
    // Joints may come after the meshes they move, so deformers are set up once all exist.
    for (auto [o, n] : deformed) {
        const NodeData& node = m.nodes[size_t(n)];
        const auto& data = assets.deform[size_t(node.mesh)];
        std::vector<Ref<vt::SceneObject>> joints;
        if (node.skin >= 0 && !data->joints.empty())
            for (int j : m.skins[size_t(node.skin)].joints)
                joints.emplace_back(made[size_t(j)]);
        if (joints.empty() && data->morphPositions.empty()) continue;
        o->AddComponent<MeshDeformer>()->Setup(assets.model, n, assets.meshes[size_t(node.mesh)], data,
                                               std::move(joints));
    }
}

vt::AnimationClip ConvertClip(const ModelData& m, const AnimationData& a) {
    vt::AnimationClip clip;
    clip.name = a.name;
    clip.length = std::max(a.duration, 1e-3f);
    auto path = [&](int n) {
        std::string p;
        for (int k = n; k >= 0; k = m.nodes[size_t(k)].parent)
            p = m.nodes[size_t(k)].name + (p.empty() ? "" : "/" + p);
        return p;
    };
    std::vector<Pose> poses;
    for (const AnimChannel& c : a.channels) {
        if (c.path == AnimPath::Weights) continue; // the mesh's deformer samples them itself
        vt::AnimationTrack t;
        t.path = path(c.node);
        t.property = c.path == AnimPath::Translation ? vt::TrackProperty::Position
                     : c.path == AnimPath::Rotation  ? vt::TrackProperty::Rotation
                                                     : vt::TrackProperty::Scale;
        // Times to key: the channel's own for linear curves, a fixed rate otherwise.
        std::vector<float> times = c.times;
        if (c.interp != AnimInterp::Linear) {
            times.clear();
            float end = c.times.back();
            // The loader keeps this within kMaxResampledKeys.
            int n =
                std::max(1, int(std::min(std::ceil(double(end) * kResampleRate), double(kMaxResampledKeys))));
            for (int i = 0; i <= n; ++i)
                times.push_back(end * float(i) / float(n));
        }
        AnimationData single;
        single.duration = c.times.back();
        single.channels = {c};
        for (float time : times) {
            RestPose(m, poses);
            SampleAnimation(single, time, poses);
            const Pose& p = poses[size_t(c.node)];
            Vec3 v = t.property == vt::TrackProperty::Position ? p.translation
                     : t.property == vt::TrackProperty::Scale  ? p.scale
                                                               : p.rotation.EulerAngles();
            t.keys.push_back({time, v});
        }
        clip.tracks.push_back(std::move(t));
    }
    return clip;
}

} // namespace vt::render

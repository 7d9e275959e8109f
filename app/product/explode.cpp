#include "explode.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vt::product {

namespace {

float Axis(Vec3 v, int a) {
    return a == 0 ? v.x : a == 1 ? v.y : v.z;
}

} // namespace

std::vector<Vec3> ExplodeOffsets(const render::Bounds& model, const std::vector<ExplodePart>& parts) {
    std::vector<Vec3> out(parts.size());
    if (parts.empty() || !model.valid) return out;
    Vec3 c = model.Center(), e = model.max - model.min;
    int axis = e.x >= e.y && e.x >= e.z ? 0 : e.y >= e.z ? 1 : 2;
    float size = std::max({e.x, e.y, e.z, 1e-6f});
    Vec3 along = axis == 0 ? Vec3{1, 0, 0} : axis == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    std::vector<size_t> order(parts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    auto centre = [&](size_t i) { return parts[i].bounds.valid ? parts[i].bounds.Center() : c; };
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return Axis(centre(a), axis) < Axis(centre(b), axis); });
    // Out along the direction to the part's centre by a share of the model's size, so small parts
    // near the centre come out as visibly as large ones; the stack along the long axis opens by
    // as much again in steps, so parts that share a centre still come apart.
    float n = float(parts.size());
    float step = parts.size() > 1 ? size * 0.6f / (n - 1) : 0;
    for (size_t rank = 0; rank < order.size(); ++rank) {
        size_t i = order[rank];
        Vec3 d = centre(i) - c;
        float len = d.Length();
        Vec3 out1 = len > size * 1e-4f ? d * (size * 0.3f / len) : Vec3{};
        out[i] = out1 + along * ((float(rank) - (n - 1) * 0.5f) * step);
    }
    return out;
}

void ExplodeClips(const render::ModelData& model, const std::vector<std::string>& paths,
                  const std::vector<ExplodePart>& parts, const std::vector<Vec3>& offsets, float seconds,
                  const std::string& explodeName, const std::string& assembleName, AnimationClip& explode,
                  AnimationClip& assemble) {
    std::vector<render::Pose> poses;
    std::vector<Mat4> world;
    render::RestPose(model, poses);
    render::WorldMatrices(model, poses, world);
    std::vector<int> partOf(model.nodes.size(), -1);
    for (size_t p = 0; p < parts.size(); ++p)
        for (int n : parts[p].nodes)
            if (n >= 0 && size_t(n) < partOf.size() && partOf[size_t(n)] < 0) partOf[size_t(n)] = int(p);
    explode = {};
    assemble = {};
    explode.name = explodeName;
    assemble.name = assembleName;
    explode.length = assemble.length = std::max(seconds, 1e-3f);
    constexpr int kKeys = 12;
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        if (partOf[n] < 0) continue;
        Vec3 delta = offsets[size_t(partOf[n])];
        int parent = model.nodes[n].parent;
        // A node inside another moved part already travels with it.
        for (int a = parent; a >= 0; a = model.nodes[size_t(a)].parent)
            if (partOf[size_t(a)] >= 0) {
                delta = delta - offsets[size_t(partOf[size_t(a)])];
                break;
            }
        if (delta.Length() <= 0) continue;
        Vec3 local = parent >= 0 ? world[size_t(parent)].Inverse().MultiplyVector(delta) : delta;
        Vec3 rest = model.nodes[n].translation;
        AnimationTrack out{paths[n], TrackProperty::Position, {}}, back = out;
        for (int k = 0; k <= kKeys; ++k) {
            float t = float(k) / kKeys, s = t * t * (3 - 2 * t);
            out.keys.push_back({t * explode.length, rest + local * s});
            back.keys.push_back({t * assemble.length, rest + local * (1 - s)});
        }
        explode.tracks.push_back(std::move(out));
        assemble.tracks.push_back(std::move(back));
    }
}

} // namespace vt::product

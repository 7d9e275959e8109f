// Automatic explode of a model with many parts: where each part goes and the two clips, for a
// model of 200 parts in a row of ten stacks (a CAD export's screws, discs and housings).
#include <benchmark/benchmark.h>

#include "app/product/explode.hpp"

namespace {

vt::render::ModelData Parts(int n, std::vector<vt::product::ExplodePart>& parts,
                            std::vector<std::string>& paths) {
    vt::render::ModelData m;
    m.nodes.resize(size_t(n) + 1);
    m.nodes[0].name = "Root";
    m.roots = {0};
    m.order.push_back(0);
    paths = {"Root"};
    for (int i = 1; i <= n; ++i) {
        auto& node = m.nodes[size_t(i)];
        node.name = "Node" + std::to_string(i);
        node.parent = 0;
        node.translation = {float(i % 10) * 0.1f, float(i / 10) * 0.02f, 0};
        m.nodes[0].children.push_back(i);
        m.order.push_back(i);
        paths.push_back("Root/" + node.name);
        vt::product::ExplodePart p;
        p.nodes = {i};
        p.bounds.Add(node.translation - vt::Vec3{0.04f, 0.01f, 0.04f});
        p.bounds.Add(node.translation + vt::Vec3{0.04f, 0.01f, 0.04f});
        parts.push_back(p);
    }
    return m;
}

void BM_AutomaticExplode(benchmark::State& state) {
    std::vector<vt::product::ExplodePart> parts;
    std::vector<std::string> paths;
    vt::render::ModelData m = Parts(int(state.range(0)), parts, paths);
    vt::render::Bounds all;
    for (const auto& p : parts)
        all.Add(p.bounds.min), all.Add(p.bounds.max);
    for (auto _ : state) {
        std::vector<vt::Vec3> offsets = vt::product::ExplodeOffsets(all, parts);
        vt::AnimationClip apart, back;
        vt::product::ExplodeClips(m, paths, parts, offsets, 1.5f, "Explode", "Assemble", apart, back);
        benchmark::DoNotOptimize(apart.tracks.data());
    }
}
BENCHMARK(BM_AutomaticExplode)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

// Cost of the logic side of a frame, and of loading a scene, for every showroom.
#include <benchmark/benchmark.h>

#include "bench_world.hpp"

namespace {

const char* const kScenes[] = {"showroom.json", "orbit_showroom.json", "rig_showroom.json",
                               "modes_showroom.json", "ui_showroom.json"};
constexpr int kSceneCount = int(std::size(kScenes));

void BM_Frame(benchmark::State& state) {
    vt::bench::BenchWorld room;
    const char* scene = kScenes[state.range(0)];
    if (!room.Load(scene)) {
        state.SkipWithError("scene failed to load");
        return;
    }
    for (int i = 0; i < 120; ++i)
        room.world.Step(1.0f / 60); // past start-up and intro fades
    for (auto _ : state) {
        room.world.input.BeginFrame();
        room.world.Step(1.0f / 60);
    }
    state.SetLabel(scene);
}
BENCHMARK(BM_Frame)->DenseRange(0, kSceneCount - 1);

void BM_LoadScene(benchmark::State& state) {
    const char* scene = kScenes[state.range(0)];
    vt::bench::BenchWorld().Load(scene); // the model it names is decoded once, untimed
    for (auto _ : state) {
        vt::bench::BenchWorld room;
        bool ok = room.Load(scene);
        if (!ok) {
            state.SkipWithError("scene failed to load");
            return;
        }
        room.world.Step(1.0f / 60);
    }
    state.SetLabel(scene);
}
BENCHMARK(BM_LoadScene)->DenseRange(0, kSceneCount - 1);

} // namespace

BENCHMARK_MAIN();

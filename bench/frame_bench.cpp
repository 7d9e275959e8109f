// Cost of the logic side of a frame, and of loading a scene, for the showroom scenes.
#include <benchmark/benchmark.h>

#include <string>

#include "components.hpp"
#include "engine/core/log.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"

namespace {

const char* const kScenes[] = {"orbit_showroom.json", "rig_showroom.json", "modes_showroom.json",
                               "ui_showroom.json"};

// The index is not checked against `kScenes`, so callers must pass 0 to 3, the range both
// benchmarks register.
std::string ScenePath(int i) {
    return std::string(VITRINE_SCENES_DIR) + "/" + kScenes[i];
}

// The library may call a benchmark function several times while it settles on an iteration count,
// so both calls here must bear being repeated.
void Setup() {
    vt::RegisterAllComponents();
    vt::LocalizationSystem::Instance().SetStringsDirectory(std::string(VITRINE_SCENES_DIR) + "/strings");
}

void BM_Frame(benchmark::State& state) {
    Setup();
    vt::World world;
    if (!vt::LoadSceneFromFile(world, ScenePath(static_cast<int>(state.range(0))), true)) {
        state.SkipWithError("scene failed to load");
        return;
    }
    // These 120 steps are two simulated seconds and run before the timed loop, so they stay out of
    // the result.
    for (int i = 0; i < 120; ++i)
        world.Step(1.0f / 60); // past start-up and intro fades
    for (auto _ : state) {
        world.input.BeginFrame();
        world.Step(1.0f / 60);
    }
    state.SetLabel(kScenes[state.range(0)]);
}
BENCHMARK(BM_Frame)->DenseRange(0, 3);

void BM_LoadScene(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        // The world lives inside the loop, so construction, loading, one step and destruction are
        // all timed.
        vt::World world;
        bool ok = vt::LoadSceneFromFile(world, ScenePath(static_cast<int>(state.range(0))), true);
        benchmark::DoNotOptimize(ok);
        world.Step(1.0f / 60);
    }
    state.SetLabel(kScenes[state.range(0)]);
}
BENCHMARK(BM_LoadScene)->DenseRange(0, 3);

} // namespace

BENCHMARK_MAIN();

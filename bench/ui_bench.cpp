// Cost of the UI showroom's logic frame, and how it grows with the number of selling-point
// panels: BM_UiFrame/1 is the scene as it is, /10 has ten times the panels.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench_world.hpp"

namespace {

// The UI showroom with every selling-point panel copied `copies` times (names made unique, so
// the copies' references point at their own objects).
vt::Json UiShowroom(int copies) {
    std::ifstream in(std::string(VITRINE_SCENES_DIR) + "/ui_showroom.json");
    vt::Json doc = vt::Json::parse(in);
    for (vt::Json& o : doc["objects"]) {
        if (o["name"] != "Canvas") continue;
        for (vt::Json& c : o["children"]) {
            if (c["name"] != "UspList") continue;
            vt::Json panels = c["children"];
            for (int k = 1; k < copies; ++k)
                for (const vt::Json& p : panels) {
                    std::string name = p["name"].get<std::string>();
                    std::string text = p.dump();
                    std::string to = name + "_" + std::to_string(k);
                    for (size_t at = text.find(name); at != std::string::npos;
                         at = text.find(name, at + to.size()))
                        text.replace(at, name.size(), to);
                    c["children"].push_back(vt::Json::parse(text));
                }
        }
    }
    return doc;
}

void BM_UiFrame(benchmark::State& state) {
    vt::bench::BenchWorld room;
    vt::World& world = room.world;
    world.screenWidth = 1920;
    world.screenHeight = 1080;
    if (!room.Load(UiShowroom(static_cast<int>(state.range(0))), "ui_showroom.json")) {
        state.SkipWithError("scene failed to load");
        return;
    }
    for (int i = 0; i < 300; ++i) { // past start-up, fades and the panels' collapse
        world.input.BeginFrame();
        world.Step(1.0f / 60);
    }
    for (auto _ : state) {
        world.input.BeginFrame();
        world.Step(1.0f / 60);
    }
}
BENCHMARK(BM_UiFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace

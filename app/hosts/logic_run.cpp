#include "logic_run.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/session/console_log.hpp"
#include "app/session/frame_step.hpp"
#include "app/session/input_script.hpp"
#include "app/session/model_library.hpp"
#include "app/session/start_scene.hpp"
#include "app/session/start_state.hpp"
#include "components.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/world.hpp"
#include "frame_clock.hpp"

namespace vt::hosts {

using namespace app;

int RunLogicOnly(const Options& o) {
    ConsoleLog console;
    RegisterAllComponents();
    if (o.seed) Random::Seed(*o.seed);
    if (o.input.empty()) {
        Log::Error("--no-render needs a scene file (see --help)");
        return kExitUsage;
    }
    std::string ext = std::filesystem::path(o.input).extension().string();
    if (ext == ".glb" || ext == ".gltf") {
        Log::Error(o.input + ": a model needs the renderer; run without --no-render, or give a scene file");
        return kExitUsage;
    }
    if (!o.screenshot.empty() || !o.screenshotsAt.empty()) {
        Log::Error(
            "--no-render draws nothing, so it takes no screenshots; drop --no-render or the screenshots");
        return kExitUsage;
    }
    // The script drives the logic as it drives a rendered run, at the same screen size.
    InputScript script;
    std::string error;
    if (!o.inputScript.empty() && !script.Load(o.inputScript, error)) {
        Log::Error(error);
        return kExitUsage;
    }
    World world;
    world.screenWidth = o.width;
    world.screenHeight = o.height;
    ModelLibrary models;
    models.Install(world);
    int code = LoadStartScene(world, o, models);
    if (code != kExitOk) return code;
    int frames = FramesToRun(o, script);
    FrameClock clock(o);
    int ran = 0;
    for (; ran < frames && !world.quitRequested(); ++ran) {
        StepWorld(world, models, script, clock.Next(), o.width, o.height);
        if (ran == 0) ApplyStartState(world, o);
        BeginNextFrame(world);
    }
    world.Quit();
    std::printf("ran %d frames of %.4f s: %d warnings, %d errors\n", ran, static_cast<double>(o.dt),
                console.warnings(), console.errors());
    return kExitOk;
}

} // namespace vt::hosts

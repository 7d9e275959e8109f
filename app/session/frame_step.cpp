#include "frame_step.hpp"

#include "engine/scene/world.hpp"
#include "input_script.hpp"
#include "model_library.hpp"

#include <algorithm>
#include <climits>

namespace vt::app {

int FramesToRun(const Options& o, const InputScript& script) {
    if (o.frames >= 0) return o.frames;
    if (o.mode == RunMode::Window) return INT_MAX;
    return std::max(o.mode == RunMode::NoRender ? 300 : 1, script.LastFrame(o.dt) + 2);
}

void StepWorld(World& world, ModelLibrary& models, InputScript& script, float dt, int width, int height) {
    models.BindClips();
    world.screenWidth = width;
    world.screenHeight = height;
    script.Feed(dt, float(width), float(height), world.input);
    world.Step(dt);
}

void BeginNextFrame(World& world) {
    world.input.BeginFrame();
}

} // namespace vt::app

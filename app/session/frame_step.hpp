#pragma once
// A run's frames, the same with graphics and without: how many there are, and the world's part
// of each.
#include "options.hpp"

namespace vt {
class World;
}

namespace vt::app {

class InputScript;
class ModelLibrary;

// Frames a run makes: --frames, or until quit in a window (INT_MAX); otherwise to the end of
// the input script, and at least one headless (a still picture) or 300 logic-only.
int FramesToRun(const Options& o, const InputScript& script);

// The world's part of one frame, in the order every run takes: the clips of models loaded since
// the last frame join their animators, the screen takes its size, the script's input for the
// frame arrives and the world steps by `dt`.
void StepWorld(World& world, ModelLibrary& models, InputScript& script, float dt, int width, int height);

// After the frame (and its picture): events that arrive from now on belong to the next one.
void BeginNextFrame(World& world);

} // namespace vt::app

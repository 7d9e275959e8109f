#pragma once
// The window's frame loop over an open window and a started viewer. The clock and a per-frame
// callback are seams, so tests can drive it with a window of their own and no wall clock.
#include "app/session/options.hpp"

#include <functional>

namespace vt::app {
class Viewer;
}
namespace vt::platform {
class GlContext;
}

namespace vt::hosts {

struct WindowLoopHooks {
    std::function<double()> seconds;               // a monotonic clock; steady when empty
    std::function<void(int frame)> framePresented; // after each frame is shown
    // At rest: waits until an event is queued or `seconds` pass (infinity: no limit); SDL's wait
    // when empty.
    std::function<void(double seconds)> waitForEvent;
};

// Runs frames until the window closes, Escape is pressed, the scene quits or `o.frames` ran out;
// returns the viewer's exit code. Without a frame count, a view at rest draws nothing and waits
// for an event or the scene's next timer.
int RunWindowFrames(app::Viewer& viewer, platform::GlContext& ctx, const app::Options& o,
                    const WindowLoopHooks& hooks = {});

} // namespace vt::hosts

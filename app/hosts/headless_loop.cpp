#include "app/platform/context.hpp"
#include "app/viewer/viewer.hpp"
#include "engine/core/log.hpp"
#include "frame_clock.hpp"
#include "loops.hpp"

#include <thread>

namespace vt::hosts {

int RunHeadless(const app::Options& o) {
    std::unique_ptr<platform::GlContext> ctx; // outlives the viewer's GL objects
    app::Viewer viewer;
    std::string error;
    // The driver starts while the content loads; the context is made current here afterwards.
    std::thread starting([&] { ctx = platform::CreateHeadlessContext(o.width, o.height, error, false); });
    int code = viewer.Load(o);
    starting.join();
    if (code != app::kExitOk) return code;
    int frames = viewer.FramesToRun();
    if (!ctx || !ctx->MakeCurrent(error)) {
        Log::Error(error);
        return app::kExitRenderFailed;
    }
    if (int code = viewer.Start("Headless"); code != app::kExitOk) return code;
    FrameClock clock(o);
    for (int frame = 0; frame < frames; ++frame) {
        viewer.Frame(clock.Next(), ctx->Width(), ctx->Height());
        if (viewer.quitRequested()) break;
    }
    return viewer.Stop();
}

} // namespace vt::hosts

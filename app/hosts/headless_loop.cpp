#include "app/platform/context.hpp"
#include "app/viewer/viewer.hpp"
#include "engine/core/log.hpp"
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
    int frames = o.frames >= 0 ? o.frames : viewer.DefaultFrames();
    if (!ctx || !ctx->MakeCurrent(error)) {
        Log::Error(error);
        return app::kExitRenderFailed;
    }
    if (int code = viewer.Start("Headless"); code != app::kExitOk) return code;
    for (int frame = 0; frame < frames; ++frame) {
        viewer.Frame(o.dt, ctx->Width(), ctx->Height());
        if (viewer.quitRequested()) break;
    }
    return viewer.Stop();
}

} // namespace vt::hosts

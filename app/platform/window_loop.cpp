#include "cli/logic_run.hpp"
#include "context.hpp"
#include "engine/core/log.hpp"
#include "loops.hpp"
#include "viewer/sdl_input.hpp"
#include "viewer/viewer.hpp"

#include <SDL2/SDL.h>

#include <climits>

namespace vt::platform {

int RunWindow(const app::Options& o) {
    // A missing display is reported before anything else; content loads before graphics start,
    // so a bad file is all that gets reported.
    std::string error;
    if (!ProbeDisplay(error)) {
        app::ConsoleLog console;
        Log::Error(error);
        return app::kExitNoDisplay;
    }
    std::unique_ptr<GlContext> ctx; // outlives the viewer's GL objects
    app::Viewer viewer;
    if (int code = viewer.Load(o); code != app::kExitOk) return code;
    ctx = CreateWindowContext("vitrine", o.width, o.height, error);
    if (!ctx) {
        Log::Error(error);
        return app::kExitNoDisplay;
    }
    if (int code = viewer.Start("Window"); code != app::kExitOk) return code;

    int frames = o.frames >= 0 ? o.frames : INT_MAX;
    app::SdlInput sdlInput;
    for (int frame = 0; frame < frames; ++frame) {
        SDL_Event e;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(ctx->Window(), &ww, &wh);
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT)
                viewer.RequestQuit();
            else
                sdlInput.Handle(e, viewer.input(), ctx->Width(), ctx->Height(), ww, wh);
        }
        viewer.Frame(o.dt, ctx->Width(), ctx->Height());
        viewer.Present(ctx->Width(), ctx->Height());
        ctx->Present();
        if (viewer.quitRequested()) break;
    }
    return viewer.Stop();
}

} // namespace vt::platform

#include "window_loop.hpp"
#include "app/platform/context.hpp"
#include "app/session/console_log.hpp"
#include "app/viewer/viewer.hpp"
#include "engine/core/log.hpp"
#include "frame_clock.hpp"
#include "loops.hpp"
#include "sdl_input.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>

namespace vt::hosts {

int RunWindow(const app::Options& o) {
    // A missing display is reported before anything else; content loads before graphics start,
    // so a bad file is all that gets reported.
    std::string error;
    if (!platform::ProbeDisplay(error)) {
        app::ConsoleLog console;
        Log::Error(error);
        return app::kExitNoDisplay;
    }
    std::unique_ptr<platform::GlContext> ctx; // outlives the viewer's GL objects
    app::Viewer viewer;
    if (int code = viewer.Load(o); code != app::kExitOk) return code;
    ctx = platform::CreateWindowContext("vitrine", o.width, o.height, error);
    if (!ctx) {
        Log::Error(error);
        return app::kExitNoDisplay;
    }
    if (int code = viewer.Start("Window"); code != app::kExitOk) return code;
    return RunWindowFrames(viewer, *ctx, o);
}

int RunWindowFrames(app::Viewer& viewer, platform::GlContext& ctx, const app::Options& o,
                    const WindowLoopHooks& hooks) {
    std::function<double()> seconds = hooks.seconds ? hooks.seconds : [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    std::function<void(double)> wait = hooks.waitForEvent ? hooks.waitForEvent : [](double s) {
        // A null event leaves the event in the queue for the frame it wakes.
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        SDL_WaitEventTimeout(nullptr, std::isfinite(s) ? int(std::min(std::ceil(s * 1000), double(INT_MAX)))
                                                       : INT_MAX);
    };
    bool mayRest = o.frames < 0; // a counted run draws every frame it counts
    int frames = viewer.FramesToRun();
    SdlInput sdlInput;
    FrameClock clock(o);
    double titleAt = seconds();
    int titleFrames = 0;
    // The title names the file shown (a scene's menu may change it) and, every half second, the
    // frame rate.
    std::string shown = viewer.ShownFile();
    SDL_SetWindowTitle(ctx.Window(), (shown + " - vitrine").c_str());
    for (int frame = 0; frame < frames; ++frame) {
        if (double rest = mayRest ? viewer.RestSeconds() : -1; rest >= 0) {
            double from = seconds();
            wait(rest);
            viewer.Resume(seconds() - from);
            clock.Pause(); // the wait was not a frame
        }
        SDL_Event e;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(ctx.Window(), &ww, &wh);
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE))
                viewer.RequestQuit();
            else
                sdlInput.Handle(e, viewer.input(), ctx.Width(), ctx.Height(), ww, wh);
        }
        double now = seconds();
        float dt = clock.Next(now);
        ++titleFrames;
        if (float elapsed = float(now - titleAt); elapsed >= 0.5f) {
            char title[320];
            shown = viewer.ShownFile();
            std::snprintf(title, sizeof title, "%.200s - vitrine - %.0f fps", shown.c_str(),
                          double(float(titleFrames) / elapsed));
            SDL_SetWindowTitle(ctx.Window(), title);
            titleAt = now;
            titleFrames = 0;
        }
        viewer.Frame(dt, ctx.Width(), ctx.Height());
        if (std::string view = viewer.TakeCapturedView(); !view.empty()) SDL_SetClipboardText(view.c_str());
        viewer.Present(ctx.Width(), ctx.Height());
        ctx.Present();
        if (hooks.framePresented) hooks.framePresented(frame);
        if (viewer.quitRequested()) break;
    }
    return viewer.Stop();
}

} // namespace vt::hosts

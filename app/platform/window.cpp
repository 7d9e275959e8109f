#include "context.hpp"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace vt::platform {

namespace {

class WindowContext final : public GlContext {
  public:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    ~WindowContext() override {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool IsWindow() const override { return true; }
    int Width() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return w;
    }
    int Height() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return h;
    }
    void Present() override { SDL_GL_SwapWindow(window); }
    SDL_Window* Window() const override { return window; }
    void* NativeContext() const override { return context; }
    bool MakeCurrent(std::string& error) override {
        if (SDL_GL_MakeCurrent(window, context) == 0) return true;
        error = std::string("cannot make the window's context current: ") + SDL_GetError();
        return false;
    }
};

// Starts the video subsystem on a driver that shows windows to someone. Without a display the
// window library falls back to drivers that draw nowhere; those count as no display.
bool InitVideo(std::string& error) {
    // Without a compositor named in the environment, probing for one only prints complaints.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen,dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: no display available (") + SDL_GetError() +
                "); run with --headless to render offscreen";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    if (name == "offscreen" || name == "dummy" || name.empty()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "cannot open a window: no display available (only the '" + name +
                "' video driver, which shows nothing); run with --headless to render offscreen";
        return false;
    }
    return true;
}

} // namespace

bool ProbeDisplay(std::string& error) {
    if (!InitVideo(error)) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

std::unique_ptr<GlContext> CreateWindowContext(const std::string& title, int width, int height,
                                               std::string& error) {
    if (!InitVideo(error)) return nullptr;
    auto ctx = std::make_unique<WindowContext>();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene renders into a 4x multisampled sRGB target of its own; the window only receives
    // the resolved image, so its own framebuffer needs neither.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    ctx->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!ctx->window) {
        error = std::string("cannot open a window: ") + SDL_GetError() +
                "; run with --headless to render offscreen";
        return nullptr;
    }
    ctx->context = SDL_GL_CreateContext(ctx->window);
    if (!ctx->context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(ctx->window, ctx->context);
    SDL_GL_SetSwapInterval(1);
    return ctx;
}

} // namespace vt::platform

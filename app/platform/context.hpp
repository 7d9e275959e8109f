#pragma once
// OpenGL 3.3 core contexts: a desktop window through SDL2, or headless through EGL without any
// display server. Rendering always goes to the renderer's own offscreen target; a window only
// shows it.
#include <memory>
#include <string>

struct SDL_Window;

namespace vt::platform {

class GlContext {
  public:
    virtual ~GlContext() = default;
    virtual bool IsWindow() const = 0;
    // Drawable size in pixels (the requested size when headless).
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Shows the finished frame (windows only).
    virtual void Present() {}
    virtual SDL_Window* Window() const { return nullptr; }
    virtual void* NativeContext() const { return nullptr; }
    // Makes the context current on the calling thread (one that always is need not override it).
    virtual bool MakeCurrent(std::string&) { return true; }
};

// EGL surfaceless on the platform's software or hardware driver; current on the calling thread
// unless `current` is false (it may be created on one thread and used on another).
std::unique_ptr<GlContext> CreateHeadlessContext(int width, int height, std::string& error,
                                                 bool current = true);

// True when a window can be opened; otherwise `error` says why and suggests headless mode.
bool ProbeDisplay(std::string& error);

// SDL2 window. Without a display this fails with a message that suggests headless mode.
std::unique_ptr<GlContext> CreateWindowContext(const std::string& title, int width, int height,
                                               std::string& error);

// GL_RENDERER and GL_VERSION of the current context, for logs.
std::string DescribeCurrentContext();

} // namespace vt::platform

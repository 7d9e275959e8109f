#include "context.hpp"
#include "gl.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

namespace vt::platform {

namespace {

class HeadlessContext final : public GlContext {
  public:
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // Only the requested size is remembered, since there is no surface to ask.
    int width = 0, height = 0;

    ~HeadlessContext() override {
        if (display == EGL_NO_DISPLAY) return;
        // Only let go of this context: another one may be current on this thread.
        if (eglGetCurrentContext() == context)
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        // The display stays initialised: terminating it unloads the driver, and leak checkers
        // then cannot name (or be told to ignore) the driver's process-lifetime allocations.
    }
    bool IsWindow() const override { return false; }
    int Width() const override { return width; }
    int Height() const override { return height; }
    void* NativeContext() const override { return context; }
    bool MakeCurrent(std::string& error) override;
};

// Call this right after the failing step: eglGetError reports the latest EGL call on this thread
// and resets the code when read.
std::string EglError(const char* step) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " (EGL error 0x%04x)", unsigned(eglGetError()));
    return std::string(step) + buf;
}

bool HeadlessContext::MakeCurrent(std::string& error) {
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return true;
    error = EglError("cannot make the headless context current");
    return false;
}

} // namespace

std::unique_ptr<GlContext> CreateHeadlessContext(int width, int height, std::string& error, bool current) {
    auto ctx = std::make_unique<HeadlessContext>();
    ctx->width = width;
    ctx->height = height;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay)
        ctx->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (ctx->display == EGL_NO_DISPLAY) {
        error = "headless rendering needs EGL with surfaceless support (Mesa); none found";
        return nullptr;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(ctx->display, &major, &minor)) {
        ctx->display = EGL_NO_DISPLAY;
        error = EglError("cannot initialise EGL");
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = EglError("EGL has no desktop OpenGL");
        return nullptr;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(ctx->display, configAttribs, &config, 1, &count) || count == 0)
        config = nullptr; // surfaceless contexts work without a config (EGL_KHR_no_config_context)
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    ctx->context = eglCreateContext(ctx->display, config, EGL_NO_CONTEXT, contextAttribs);
    if (ctx->context == EGL_NO_CONTEXT) {
        error = EglError("cannot create an OpenGL 3.3 core context");
        return nullptr;
    }
    if (current && !ctx->MakeCurrent(error)) return nullptr;
    return ctx;
}

std::string DescribeCurrentContext() {
    auto str = [](GLenum e) {
        // glGetString returns null on failure, for instance without a current context, and a
        // std::string cannot be built from null.
        auto* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "?");
    };
    return str(GL_RENDERER) + ", OpenGL " + str(GL_VERSION);
}

} // namespace vt::platform

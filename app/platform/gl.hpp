#pragma once
// GL entry points: natively straight from the vendor-neutral GL library (no loader needed), in
// the browser from WebGL 2 through the toolchain's GLES 3.0 header.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace vt::platform {

// The bound 2D texture filters linearly and clamps at its edges: render targets, bakes and atlases.
inline void LinearClampFilter() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Whether writes to sRGB attachments are encoded. WebGL always encodes and has no switch, so
// overlays that write display colours draw after the frame is shown there.
#ifdef __EMSCRIPTEN__
inline constexpr bool kSrgbSwitch = false;
inline void SetFramebufferSrgb(bool) {}
#else
inline constexpr bool kSrgbSwitch = true;
inline void SetFramebufferSrgb(bool on) {
    if (on)
        glEnable(GL_FRAMEBUFFER_SRGB);
    else
        glDisable(GL_FRAMEBUFFER_SRGB);
}
#endif

} // namespace vt::platform

// The browser's GL context: WebGL 2 on a canvas of the page.
#include "context.hpp"
#include "gl.hpp"

#include <emscripten/html5.h>

namespace vt::platform {

std::string DescribeCurrentContext() {
    auto str = [](GLenum e) {
        auto* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "?");
    };
    return str(GL_RENDERER) + ", " + str(GL_VERSION);
}

} // namespace vt::platform

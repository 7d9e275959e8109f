#pragma once
// The line passes: gizmo lines drawn depth tested with the surfaces, and on top of everything.
#include "app/platform/gl.hpp"
#include "renderer.hpp"

#include <string>
#include <vector>

namespace vt::render {

// Uploads into the bound array buffer, which grows by doubling, so steady frames allocate nothing.
void StreamVertices(size_t& capacity, const void* data, size_t bytes);

class LinePass {
  public:
    LinePass() = default;
    ~LinePass();
    LinePass(const LinePass&) = delete;
    LinePass& operator=(const LinePass&) = delete;

    bool Init(std::string& error);
    void Draw(const std::vector<LineVertex>& lines, const Mat4& viewProj);

  private:
    GLuint prog_ = 0, vao_ = 0, vbo_ = 0;
    GLint viewProj_ = -1;
    size_t capacity_ = 0;
};

} // namespace vt::render

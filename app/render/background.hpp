#pragma once
// The background pass: a soft vertical gradient with a vignette, or the environment image seen
// along each pixel when the scene shows it.
#include "app/platform/gl.hpp"
#include "gl_program.hpp"
#include "renderer.hpp"

#include <string>

namespace vt::render {

class BackgroundPass {
  public:
    BackgroundPass() = default;
    ~BackgroundPass();
    BackgroundPass(const BackgroundPass&) = delete;
    BackgroundPass& operator=(const BackgroundPass&) = delete;

    bool Init(std::string& error);
    // Fills the bound target (`width` x `height`), leaving depth as it is.
    void Draw(const Lighting& l, const Camera& camera, const Mat4& view, const Mat4& shadowMatrix,
              int shadowSize, int width, int height, GLuint emptyVao) const;

  private:
    GLuint prog_ = 0;
    GLint top_ = -1, bottom_ = -1, aspect_ = -1, envShow_ = -1, viewToWorld_ = -1, tanHalf_ = -1;
    EnvUniforms env_{};
    CommonUniforms common_{};
};

} // namespace vt::render

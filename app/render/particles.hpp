#pragma once
// The particles pass: live particles as soft, camera-facing sprites of their colour and size,
// farthest first, over everything they are not behind.
#include "app/platform/gl.hpp"
#include "renderer.hpp"

#include <string>
#include <vector>

namespace vt::render {

class ParticlePass {
  public:
    ParticlePass() = default;
    ~ParticlePass();
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    bool Init(std::string& error);
    // Sorts `sprites` back to front and draws them.
    void Draw(std::vector<Sprite>& sprites, const Mat4& view, const Mat4& proj);

  private:
    GLuint prog_ = 0, vao_ = 0, vbo_ = 0;
    GLint view_ = -1, proj_ = -1;
    size_t capacity_ = 0;
};

} // namespace vt::render

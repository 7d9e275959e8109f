#pragma once
// The ground pass: its shade (the key light's shadow and a soft contact shade, fading out) does
// not depend on the camera, so it is baked into a small texture when the shadow map or what is
// drawn changes, over only the rectangle it darkens. Moving frames look the baked shade up; still
// ones shade it exactly. It multiplies what is drawn behind it (depth tested), or the background
// alone.
#include "app/platform/gl.hpp"
#include "gl_program.hpp"
#include "renderer.hpp"

#include <cstdint>
#include <string>

namespace vt::render {

// What the pass reads of the frame.
struct GroundFrame {
    const Bounds& drawn;
    const Bounds& shadowFitted; // what the shadow map was fitted to, which the bake follows
    const Lighting& lighting;
    const Mat4& viewProj;
    const Mat4& shadowMatrix;
    Vec3 eye;
    int shadowSize;
    GLuint shadowMap;
    GLuint emptyVao;
};

// Where the shade lands. A layered frame (`background` set) draws its surfaces into `frame` over a
// separate background, scissored to `frame`'s layer: the shade darkens the background, and the
// layer too where the ground may lie in front of a surface.
struct GroundTargets {
    GLuint frame;
    GLuint background = 0;
};

class GroundPass {
  public:
    GroundPass() = default;
    ~GroundPass();
    GroundPass(const GroundPass&) = delete;
    GroundPass& operator=(const GroundPass&) = delete;

    // Its programs, texture and target; needs the current GL context.
    bool Init(std::string& error);
    // Bakes the shade again when the shadow map (`shadowMapKey`) or what is drawn changed.
    void Bake(const GroundFrame& f, uint64_t shadowMapKey);
    // Multiplies what is drawn by the shade, after the opaque surfaces; exact frames shade it anew.
    void Draw(const GroundFrame& f, bool exact, const GroundTargets& t);

  private:
    // Whether the ground can lie in front of a drawn surface (seen from below, or something dips
    // under it): only then does it darken a layer drawn over the background too.
    bool MayCover(const GroundFrame& f) const;
    void DrawShade(const GroundFrame& f, bool exact, bool depthTested);
    void UseShapeProgram(const GroundFrame& f);

    GLuint shapeProg_ = 0, drawProg_ = 0, fbo_ = 0, tex_ = 0;
    CommonUniforms common_{};
    GLint center_ = -1, radius_ = -1, rect_ = -1, y_ = -1, footprint_ = -1, viewProj_ = -1, bake_ = -1;
    GLint drawRect_ = -1, drawY_ = -1, drawViewProj_ = -1, drawShade_ = -1;
    // The baked shade: the rectangle it covers, its height and shape, and what it was baked from.
    float rectNow_[4] = {0, 0, 0, 0}, yNow_ = 0;
    float shape_[4] = {0, 0, 0, 0}; // centre x, z, fading radius, footprint
    int texW_ = 0, texH_ = 0;
    uint64_t key_ = 0;
    bool baked_ = false;
};

} // namespace vt::render

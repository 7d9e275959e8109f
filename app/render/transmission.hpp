#pragma once
// The transmission pass: transmissive surfaces look through a copy of the opaque image, since the
// frame's own target cannot be read while it is drawn into. Also the copy program that draws a
// frame texture over the bound target as stored, which the present pass composites with too.
#include "app/platform/gl.hpp"

#include <string>

namespace vt::render {

class FrameCopy {
  public:
    FrameCopy() = default;
    ~FrameCopy();
    FrameCopy(const FrameCopy&) = delete;
    FrameCopy& operator=(const FrameCopy&) = delete;

    bool Init(std::string& error);
    // Blending states how it lands (a premultiplied layer over the background, or the background
    // under a copy).
    void Draw(GLuint texture, GLuint emptyVao) const;

  private:
    GLuint prog_ = 0;
    GLint frame_ = -1;
};

class TransmissionPass {
  public:
    TransmissionPass() = default;
    ~TransmissionPass();
    TransmissionPass(const TransmissionPass&) = delete;
    TransmissionPass& operator=(const TransmissionPass&) = delete;

    // Copies what `frameFbo` (`width` x `height`) shows so far onto kUnitOpaqueCopy and binds
    // `frameFbo` again. A layered frame's surfaces lie within `layerRect` (x, y, width, height)
    // over `background`, which the copy puts under them; null when the frame is not layered.
    void Capture(GLuint frameFbo, int width, int height, const int* layerRect, GLuint background,
                 const FrameCopy& copy, GLuint emptyVao);

  private:
    GLuint fbo_ = 0, tex_ = 0;
    int width_ = 0, height_ = 0;
};

} // namespace vt::render

#include "transmission.hpp"
#include "gl_program.hpp"
#include "shaders.hpp"
#include "texture_units.hpp"

namespace vt::render {

namespace {

// Copies a frame texture as stored.
constexpr const char* kCopyFragment = R"(out vec4 oColor;
uniform sampler2D uFrame;
void main() { oColor = texelFetch(uFrame, ivec2(gl_FragCoord.xy), 0); }
)";

} // namespace

FrameCopy::~FrameCopy() {
    if (prog_) glDeleteProgram(prog_);
}

bool FrameCopy::Init(std::string& error) {
    prog_ = Program(shaders::kBackgroundVertex, kCopyFragment, error);
    if (!prog_) return false;
    frame_ = glGetUniformLocation(prog_, "uFrame");
    return true;
}

void FrameCopy::Draw(GLuint texture, GLuint emptyVao) const {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(prog_);
    glActiveTexture(TextureUnit(kUnitFrame));
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindSampler(kUnitFrame, 0);
    glUniform1i(frame_, kUnitFrame);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

TransmissionPass::~TransmissionPass() {
    if (tex_) glDeleteTextures(1, &tex_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

void TransmissionPass::Capture(GLuint frameFbo, int width, int height, const int* layerRect,
                               GLuint background, const FrameCopy& copy, GLuint emptyVao) {
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &tex_);
    }
    glActiveTexture(TextureUnit(kUnitOpaqueCopy));
    glBindTexture(GL_TEXTURE_2D, tex_);
    if (width_ != width || height_ != height) {
        width_ = width;
        height_ = height;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
    }
    if (!layerRect) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        // What lies behind includes the background, which the layer leaves out: put it under.
        // Outside the layer's rectangle only the background shows.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        const int* lr = layerRect;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo);
        glBlitFramebuffer(lr[0], lr[1], lr[0] + lr[2], lr[1] + lr[3], lr[0], lr[1], lr[0] + lr[2],
                          lr[1] + lr[3], GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        copy.Draw(background, emptyVao);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_SCISSOR_TEST);
        glActiveTexture(TextureUnit(kUnitOpaqueCopy));
        glBindTexture(GL_TEXTURE_2D, tex_);
    }
    // Rough surfaces read blurrier levels.
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    glBindSampler(kUnitOpaqueCopy, 0);
}

} // namespace vt::render

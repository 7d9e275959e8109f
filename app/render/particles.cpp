#include "particles.hpp"
#include "gl_program.hpp"
#include "lines.hpp"

#include <algorithm>

namespace vt::render {

namespace {

// Sprites: instanced quads in view space, so they always face the camera.
constexpr const char* kSpriteVertex =
    R"(layout(location = 0) in vec4 aPosSize; // world position, diameter
layout(location = 1) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    vec4 vp = uView * vec4(aPosSize.xyz, 1.0);
    vp.xy += vCorner * (aPosSize.w * 0.5);
    vColor = aColor;
    gl_Position = uProj * vp;
}
)";

constexpr const char* kSpriteFragment = R"(in vec2 vCorner;
in vec4 vColor;
out vec4 oColor;
void main() {
    float r2 = dot(vCorner, vCorner);
    if (r2 >= 1.0) discard;
    // A soft disc: dense core, feathered rim.
    float a = vColor.a * exp(-2.5 * r2) * (1.0 - r2);
    // Premultiplied and partly additive, so streams glow a little over light surfaces too.
    oColor = vec4(pow(vColor.rgb, vec3(2.2)) * a, a * 0.7); // colours are given in sRGB
}
)";

} // namespace

ParticlePass::~ParticlePass() {
    if (prog_) glDeleteProgram(prog_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool ParticlePass::Init(std::string& error) {
    prog_ = Program(kSpriteVertex, kSpriteFragment, error);
    if (!prog_) return false;
    view_ = glGetUniformLocation(prog_, "uView");
    proj_ = glGetUniformLocation(prog_, "uProj");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    static_assert(sizeof(Sprite) == 8 * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite), nullptr);
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite),
                          reinterpret_cast<void*>(offsetof(Sprite, color)));
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);
    return true;
}

void ParticlePass::Draw(std::vector<Sprite>& sprites, const Mat4& view, const Mat4& proj) {
    if (sprites.empty()) return;
    const Mat4& v = view;
    auto depth = [&v](const Sprite& sp) {
        return v.at(2, 0) * sp.position.x + v.at(2, 1) * sp.position.y + v.at(2, 2) * sp.position.z;
    };
    std::sort(sprites.begin(), sprites.end(),
              [&](const Sprite& a, const Sprite& b) { return depth(a) > depth(b); });
    glUseProgram(prog_);
    glUniformMatrix4fv(view_, 1, GL_FALSE, view.m);
    glUniformMatrix4fv(proj_, 1, GL_FALSE, proj.m);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    StreamVertices(capacity_, sprites.data(), sprites.size() * sizeof(Sprite));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(sprites.size()));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace vt::render

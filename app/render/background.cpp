#include "background.hpp"
#include "shaders.hpp"
#include "texture_units.hpp"

#include <cmath>

namespace vt::render {

namespace {

// Compiled after kCommon: with uEnvShow it shows the environment image seen along each pixel.
constexpr const char* kBackgroundFragment = R"(in vec2 vUv;
out vec4 oColor;
uniform vec3 uTop, uBottom;
uniform float uAspect;
uniform int uEnvShow;
uniform mat3 uViewToWorld;
uniform vec2 uTanHalf; // of the horizontal and vertical field of view
void main() {
    if (uEnvShow != 0) {
        vec3 d = normalize(uViewToWorld * vec3((vUv * 2.0 - 1.0) * uTanHalf, 1.0));
        oColor = vec4(ToneMap(textureLod(uEnvTex, EquirectUv(d), 0.0).rgb * uEnv), 1.0);
        return;
    }
    vec3 c = mix(uBottom, uTop, smoothstep(0.0, 1.0, vUv.y));
    vec2 q = (vUv - 0.5) * vec2(uAspect, 1.0);
    c *= 1.0 - 0.22 * smoothstep(0.35, 1.1, length(q));
    oColor = vec4(c, 1.0);
}
)";

} // namespace

BackgroundPass::~BackgroundPass() {
    if (prog_) glDeleteProgram(prog_);
}

bool BackgroundPass::Init(std::string& error) {
    prog_ = Program(shaders::kBackgroundVertex, kBackgroundFragment, error, shaders::kCommon);
    if (!prog_) return false;
    top_ = glGetUniformLocation(prog_, "uTop");
    env_ = EnvLocations(prog_);
    common_ = CommonLocations(prog_);
    envShow_ = glGetUniformLocation(prog_, "uEnvShow");
    viewToWorld_ = glGetUniformLocation(prog_, "uViewToWorld");
    tanHalf_ = glGetUniformLocation(prog_, "uTanHalf");
    glUseProgram(prog_);
    glUniform1i(env_.tex, kUnitEnvironment);
    bottom_ = glGetUniformLocation(prog_, "uBottom");
    aspect_ = glGetUniformLocation(prog_, "uAspect");
    return true;
}

void BackgroundPass::Draw(const Lighting& l, const Camera& camera, const Mat4& view, const Mat4& shadowMatrix,
                          int shadowSize, int width, int height, GLuint emptyVao) const {
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(prog_);
    glUniform3f(top_, l.backgroundTop.r, l.backgroundTop.g, l.backgroundTop.b);
    glUniform3f(bottom_, l.backgroundBottom.r, l.backgroundBottom.g, l.backgroundBottom.b);
    glUniform1f(aspect_, float(width) / float(height));
    bool show = l.environment && l.environmentBackground;
    glUniform1i(envShow_, show ? 1 : 0);
    if (show) {
        SetCommon(common_, l, shadowMatrix, shadowSize);
        SetEnvironment(env_, l.environment.get());
        float rot[9] = {view.at(0, 0), view.at(0, 1), view.at(0, 2), view.at(1, 0), view.at(1, 1),
                        view.at(1, 2), view.at(2, 0), view.at(2, 1), view.at(2, 2)};
        glUniformMatrix3fv(viewToWorld_, 1, GL_FALSE, rot);
        float tanV = std::tan(camera.fovY * 0.5f * 3.14159265f / 180.0f);
        glUniform2f(tanHalf_, tanV * float(width) / float(height), tanV);
    }
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

} // namespace vt::render

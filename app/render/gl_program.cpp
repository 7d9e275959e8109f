#include "gl_program.hpp"
#include "shaders.hpp"
#include "texture_units.hpp"

#include <cmath>
#include <cstring>

namespace vt::render {

namespace {

GLuint Compile(GLenum type, const char* defines, const char* common, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* parts[4] = {shaders::kVersion, defines ? defines : "", common ? common : "", src};
    glShaderSource(s, 4, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

GLuint Program(const char* vs, const char* fs, std::string& error, const char* common, const char* defines) {
    GLuint v = Compile(GL_VERTEX_SHADER, nullptr, nullptr, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, defines, common, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

CommonUniforms CommonLocations(GLuint p) {
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    return {u("uShadowMap"), u("uShadowMatrix"), u("uShadowOn"),  u("uShadowTexel"), u("uKeyDir"),
            u("uKeyColor"),  u("uFillDir"),      u("uFillColor"), u("uRimDir"),      u("uRimColor"),
            u("uSky"),       u("uHorizon"),      u("uGround"),    u("uEnv"),         u("uExposure")};
}

void SetCommon(const CommonUniforms& u, const Lighting& l, const Mat4& shadowMatrix, int shadowSize) {
    glUniform1i(u.shadowMap, kUnitShadowMap);
    glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, shadowMatrix.m);
    glUniform1f(u.shadowOn, l.shadows ? 1.0f : 0.0f);
    glUniform2f(u.shadowTexel, 1.0f / float(shadowSize), 1.0f / float(shadowSize));
    glUniform3f(u.keyDir, l.keyDir.x, l.keyDir.y, l.keyDir.z);
    glUniform3f(u.keyColor, l.keyColor.x, l.keyColor.y, l.keyColor.z);
    glUniform3f(u.fillDir, l.fillDir.x, l.fillDir.y, l.fillDir.z);
    glUniform3f(u.fillColor, l.fillColor.x, l.fillColor.y, l.fillColor.z);
    glUniform3f(u.rimDir, l.rimDir.x, l.rimDir.y, l.rimDir.z);
    glUniform3f(u.rimColor, l.rimColor.x, l.rimColor.y, l.rimColor.z);
    glUniform3f(u.sky, l.sky.x, l.sky.y, l.sky.z);
    glUniform3f(u.horizon, l.horizon.x, l.horizon.y, l.horizon.z);
    glUniform3f(u.ground, l.ground.x, l.ground.y, l.ground.z);
    glUniform1f(u.env, l.envIntensity);
    glUniform1f(u.exposure, l.exposure);
}

EnvUniforms EnvLocations(GLuint p) {
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    return {u("uEnvMap"), u("uEnvTex"), u("uEnvLods"), u("uEnvSh")};
}

void SetEnvironment(const EnvUniforms& u, const EnvironmentMap* e) {
    glUniform1i(u.on, e ? 1 : 0);
    if (!e) return;
    glUniform1f(u.lods, float(e->levels.size() - 1));
    glUniform3fv(u.sh, 9, &e->irradiance[0][0]);
}

void UvMatrix(const vt::TextureSlot& s, float out[9]) {
    // Translation * rotation * scale, as texture transforms define it.
    float c = std::cos(s.rotation), sn = std::sin(s.rotation);
    float m[9] = {c * s.scale.x, -sn * s.scale.x, 0, sn * s.scale.y, c * s.scale.y, 0,
                  s.offset.x,    s.offset.y,      1};
    std::memcpy(out, m, sizeof m);
}

} // namespace vt::render

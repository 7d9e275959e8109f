#include "gl_program.hpp"
#include "shaders.hpp"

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

} // namespace vt::render

#pragma once
// Building the renderer's programs, and the uniforms that several of them share.
#include "app/platform/gl.hpp"
#include "renderer.hpp"

#include <string>

namespace vt::render {

// With `common`, the fragment source is assembled from a version line, `defines`, `common` and `fs`.
GLuint Program(const char* vs, const char* fs, std::string& error, const char* common = nullptr,
               const char* defines = nullptr);

// The lights, the sky and the key light's shadow map, as the shaders' common code reads them.
struct CommonUniforms {
    GLint shadowMap, shadowMatrix, shadowOn, shadowTexel, keyDir, keyColor, fillDir, fillColor, rimDir,
        rimColor, sky, horizon, ground, env, exposure;
};
CommonUniforms CommonLocations(GLuint program);
// Sets them on the current program.
void SetCommon(const CommonUniforms& u, const Lighting& l, const Mat4& shadowMatrix, int shadowSize);

// The environment image (kUnitEnvironment) as the shaders' common code reads it.
struct EnvUniforms {
    GLint on, tex, lods, sh;
};
EnvUniforms EnvLocations(GLuint program);
// Sets them on the current program; `env` may be null.
void SetEnvironment(const EnvUniforms& u, const EnvironmentMap* env);

// A texture slot's transform as the shaders' 3x3 column-major matrix.
void UvMatrix(const vt::TextureSlot& s, float out[9]);

} // namespace vt::render

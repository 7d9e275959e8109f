#pragma once
// The shadow pass: the key light's shadow map, redrawn only when what casts it changes. It owns
// the depth program, the map and its target; the renderer hands it the frame's opaque surfaces.
#include "app/platform/gl.hpp"
#include "renderer.hpp"

#include <cstdint>
#include <string>

namespace vt {
struct Material;
}

namespace vt::render {

class ShadowPass {
  public:
    ShadowPass() = default;
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    bool Init(int size, std::string& error);
    // Reallocates the map at `size` texels a side; what it held is gone (key 0).
    void EnsureSize(int size);
    int size() const { return size_; }
    GLuint map() const { return tex_; }
    // World to shadow-map texture coordinates and depth, for the shading passes.
    const Mat4& matrix() const { return matrix_; }
    uint64_t key = 0; // what the map was drawn from; 0: nothing yet

    // Fits the light's view around `drawn` and starts drawing into the map; each caster follows.
    void Begin(const Bounds& drawn, Vec3 keyDir);
    // Whether a surface's base colour cuts holes in its shadow.
    static bool Masked(const vt::Material& m);
    // Sets up one caster; `baseColor` and `sampler` only matter for a masked one.
    void Caster(const vt::Material& m, const Mat4& world, GLuint baseColor, GLuint sampler);

  private:
    GLuint prog_ = 0, fbo_ = 0, tex_ = 0;
    GLint model_ = -1, viewProj_ = -1, masked_ = -1, cutoff_ = -1, baseAlpha_ = -1, uvXf_ = -1, uvSet_ = -1,
          baseTex_ = -1;
    int size_ = 0;
    Mat4 matrix_, viewProjNow_;
};

} // namespace vt::render

#pragma once
// The shadow pass: the key light's shadow map, redrawn when what casts it changes (every few
// frames while it moves). It owns the depth program, the map and its target; the renderer hands
// it the frame's opaque surfaces.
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

    // While what casts the shadow moves, the map (and the ground's bake) is redrawn every few
    // frames, and once more when it comes to rest: on a software rasteriser each redraw costs
    // about a frame and holds up the frame that samples it.
    static constexpr int kRedrawEvery = 4;
    // Whether this frame redraws the map for casters `castKey` (then drawn from it, so `key`); an
    // `exact` frame (full quality) redraws whatever is stale.
    bool Due(uint64_t castKey, bool exact);
    // This frame casts no shadow: the map is stale and the ground fits what is drawn.
    void Off(const Bounds& drawn);
    // Whether this frame redrew the map.
    bool drawnNow() const { return drawnNow_; }
    // What the map was last fitted to, which the ground's bake follows.
    const Bounds& fitted() const { return fitted_; }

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
    uint64_t lastKey_ = 0; // of what the last frame cast
    int age_ = 0;          // frames since the map was drawn, up to kRedrawEvery
    bool drawnNow_ = false;
    Bounds fitted_;
};

} // namespace vt::render

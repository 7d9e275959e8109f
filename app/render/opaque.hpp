#pragma once
// The opaque pass: the mesh programs (one per variant of a material's features, built when first
// drawn with) and the per-draw material state. It draws the opaque and masked surfaces nearest
// first, and later the blended ones, farthest first, through the same programs.
#include "app/platform/gl.hpp"
#include "gl_program.hpp"
#include "renderer.hpp"
#include "resources.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vt::render {

// What the pass reads of the frame.
struct SurfaceFrame {
    const Lighting& lighting;
    const Mat4& viewProj;
    Vec3 eye;
    const Mat4& shadowMatrix;
    int shadowSize;
    int width, height; // of the target, which transmissive surfaces see a copy of
    bool deferMips;    // textures first drawn now sample level 0 until a still frame
};

class OpaquePass {
  public:
    OpaquePass() = default;
    ~OpaquePass();
    OpaquePass(const OpaquePass&) = delete;
    OpaquePass& operator=(const OpaquePass&) = delete;

    // Builds the plain variant, so that a source that does not build is reported here.
    bool Init(std::string& error);
    // The draws of `queue` listed in `order`, which is sorted nearest first; returns the triangles.
    size_t DrawOpaque(const SurfaceFrame& f, GpuResources& res, const std::vector<DrawItem>& queue,
                      std::vector<uint32_t>& order);
    // The same for blended surfaces, sorted farthest first and blended over what is drawn.
    size_t DrawBlended(const SurfaceFrame& f, GpuResources& res, const std::vector<DrawItem>& queue,
                       std::vector<uint32_t>& order);

  private:
    struct MeshUniforms {
        GLint model, normalMatrix, viewProj, baseColor, emissive, metallic, roughness, normalScale, occlusion,
            alphaCutoff, opacity, alphaMode, texMask, hasTangents, unlit, detSign, cameraPos, uvXf, uvSet;
    };
    struct LayerUniforms {
        GLint clearcoat, clearcoatRoughness, sheenColor, sheenRoughness, transmission, ior, specular,
            specularColor, thickness, attenuationDistance, attenuationColor, opaque, viewport;
    };
    // Variants: bit 0 alpha mask, bit 1 normal map, bit 2 material layers, bit 3 an environment image,
    // bit 4 neither textures nor vertex colours: without their code a program builds faster at its
    // first draw (a software rasteriser compiles there), and fewer varyings are set up per triangle
    // on the drawing thread.
    struct MeshProgram {
        GLuint prog = 0;
        MeshUniforms mu{};
        CommonUniforms common{};
        LayerUniforms layers{};
        EnvUniforms env{};
    };
    static LayerUniforms LayerLocations(GLuint program);
    static int Variant(const vt::Material& m, const DrawStyle& style);
    // Neither textures nor vertex colours.
    static bool Plain(const DrawItem& it, GpuResources& res);
    bool BuildMeshProgram(int variant, std::string& error);
    // Switches mesh program when needed and sets its per-frame uniforms the first time it is used
    // in a frame; false when the variant's program cannot be built (said once).
    bool UseMeshProgram(int variant, const SurfaceFrame& f);
    void BindMaterial(const vt::Material& d, const DrawStyle& style, const SurfaceFrame& f,
                      GpuResources& res);
    void DrawItemOf(const DrawItem& it, const SurfaceFrame& f, GpuResources& res);

    MeshProgram mesh_[32];
    uint32_t failed_ = 0;     // variants whose program did not build
    uint32_t frameReady_ = 0; // variants whose per-frame uniforms are set
    uint32_t full_ = 0;       // variants some part of this frame needs with textures or colours
    const MeshProgram* current_ = nullptr;
};

} // namespace vt::render

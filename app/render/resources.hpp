#pragma once
// Meshes, textures and the environment image on the GPU, shared by the passes: uploaded on first
// use, released after their last owner drops them.
#include "app/platform/gl.hpp"
#include "renderer.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace vt::render {

struct GpuMesh {
    std::weak_ptr<const vt::Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    bool hasTangents = false;
    bool hasColors = false;
    uint32_t revision = 0; // of the mesh's vertices in the buffer
    struct Sub {
        GLsizei count = 0;
        size_t offset = 0; // bytes into the index buffer
        Vec3 center;
        size_t triangles = 0;
    };
    std::vector<Sub> subs;
};

struct GpuTexture {
    std::weak_ptr<const vt::Texture> owner;
    GLuint id[2] = {0, 0}; // linear, sRGB
    GLuint sampler = 0;
    bool mipsPending = false; // the sRGB copy holds level 0 only until a still frame
};

// One submesh of an uploaded mesh, as the frame draws it.
struct DrawItem {
    uint32_t mesh, sub;
    const vt::Material* mat;
    Mat4 world;
    DrawStyle style;
    float depth;
    bool blend;
};

class GpuResources {
  public:
    GpuResources() = default;
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    // The white texture that stands in for a missing one; needs the current GL context.
    void Init();
    GLuint white() const { return white_; }

    // Releases GPU copies whose engine data is gone; slots are reused by later uploads.
    void Collect();
    uint32_t MeshIndex(const std::shared_ptr<const vt::Mesh>& mesh);
    const GpuMesh& mesh(uint32_t index) const { return meshes_[index]; }
    void DrawSub(const DrawItem& it) const;

    // With `deferMips`, a new sRGB texture holds level 0 only until GeneratePendingMips: colour
    // mipmaps are GL's slowest upload step, so moving frames sample level 0, still ones the chain.
    GLuint Texture(const std::shared_ptr<const vt::Texture>& tex, bool srgb, GLuint* samplerOut,
                   bool deferMips);
    void GeneratePendingMips();

    // The environment image as a texture with one mip level per prefiltered level
    // (kUnitEnvironment); 0 without one.
    void UploadEnvironment(const std::shared_ptr<const EnvironmentMap>& env);
    // Binds it (or nothing) on kUnitEnvironment for the frame's draws. Uploads bind on that unit
    // too, leaving the draw's own units intact, and bind this again after.
    void BindEnvironment(bool on);

  private:
    static void FreeMesh(GpuMesh& m);
    static void FreeTexture(GpuTexture& t);
    void Upload(const vt::Mesh& m, GpuMesh& g);
    // Rewrites the vertex buffer of a mesh whose vertices moved, from reused storage.
    void Refresh(const vt::Mesh& m, GpuMesh& g);

    std::vector<GpuMesh> meshes_;
    std::vector<GpuTexture> textures_;
    std::vector<float> vertexScratch_;
    GLuint white_ = 0;
    int pendingMips_ = 0;
    GLuint envTex_ = 0, envBound_ = 0;
    const EnvironmentMap* envUploaded_ = nullptr;
    std::shared_ptr<const EnvironmentMap> envHeld_;
};

} // namespace vt::render

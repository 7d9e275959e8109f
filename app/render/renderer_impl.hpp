#pragma once
// The renderer's private state, shared by its source files (passes, materials, shadows, present,
// resources, lines and sprites).
#include "app/platform/gl.hpp"
#include "frame_hash.hpp"
#include "gl_program.hpp"
#include "ground.hpp"
#include "lines.hpp"
#include "particles.hpp"
#include "present.hpp"
#include "renderer.hpp"
#include "shadows.hpp"
#include "texture_units.hpp"
#include "transmission.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vt::render {

// A view that has not moved for this long, or this many frames, is drawn at full quality.
constexpr float kSettleSeconds = 0.25f;
constexpr int kSettleFrames = 30;
// Texture slots in shader order.
constexpr int kSlots = kMaterialSlots;

struct GpuMesh {
    std::weak_ptr<const vt::Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    bool hasTangents = false;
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

struct DrawItem {
    uint32_t mesh, sub;
    const vt::Material* mat;
    Mat4 world;
    DrawStyle style;
    float depth;
    bool blend;
};

struct MeshUniforms {
    GLint model, normalMatrix, viewProj, baseColor, emissive, metallic, roughness, normalScale, occlusion,
        alphaCutoff, opacity, alphaMode, texMask, hasTangents, unlit, detSign, cameraPos, uvXf, uvSet;
};

struct LayerUniforms {
    GLint clearcoat, clearcoatRoughness, sheenColor, sheenRoughness, transmission, ior, specular,
        specularColor, thickness, attenuationDistance, attenuationColor, opaque, viewport;
};
LayerUniforms LayerLocations(GLuint program);

struct EnvUniforms {
    GLint on, tex, lods, sh;
};
EnvUniforms EnvLocations(GLuint program);

const vt::TextureSlot& SlotOf(const vt::Material& m, int slot);
void UvMatrix(const vt::TextureSlot& s, float out[9]);

struct Renderer::Impl {
    // Mesh program variants: bit 0 alpha mask, bit 1 normal map, bit 2 material layers, bit 3 an
    // environment image.
    struct MeshProgram {
        GLuint prog = 0;
        MeshUniforms mu{};
        CommonUniforms common{};
        LayerUniforms layers{};
        EnvUniforms env{};
    };
    MeshProgram mesh[16];
    int meshProgramsFailed = 0; // variants whose program did not build
    const MeshProgram* current = nullptr;
    GLuint bgProg = 0;
    GLint bgTop = -1, bgBottom = -1, bgAspect = -1;
    GroundPass groundPass;
    LinePass linePass;
    ParticlePass particlePass;
    GLuint emptyVao = 0;
    GLuint white = 0;
    ShadowPass shadowPass;
    // Still frames: the background and the ground's shade are drawn single-sampled into the
    // resolve target; the multisampled target holds what lies over them, premultiplied, with its
    // coverage in alpha. It resolves into the layer, which is composited over the background.
    // Moving frames of an adaptive level draw into the layer, and the edge filter copies it over.
    PresentPass present;
    std::vector<GpuMesh> meshes;
    std::vector<GpuTexture> textures;
    vt::Material defaultMaterial;
    uint64_t frameCount = 0;
    std::vector<DrawItem> queue;
    std::vector<uint32_t> blendOrder, opaqueOrder;
    Camera camera;
    Lighting lighting;
    Mat4 view, proj, viewProj;
    Bounds drawn;
    RenderQuality quality;
    FrameCopy frameCopy;
    TransmissionPass transmissionPass;
    // Adaptive anti-aliasing: what the last frame showed, and how long it has been still.
    uint64_t motionKey = 0;
    Mat4 motionViewProj; // the camera of the last frame
    // A run starts unsettled: its first frame is seen for a moment and skips the multisampled
    // target (pictures kept from it ask for full quality).
    float stillSeconds = 0, frameDt = 0;
    int stillFrames = 0;
    bool fullQualityRequested = false;
    bool sameAsLast = false; // this frame's draws are the last frame's
    bool frameFull = false;  // this frame is drawn at the quality level's full quality
    int pendingMips = 0;
    // Colour mipmaps are GL's slowest upload step; moving frames sample level 0, still ones the chain.
    void GeneratePendingMips();
    int frameSamples = 1;  // samples of the frame being drawn
    bool layered = false;  // this frame draws over a separate background
    bool filtered = false; // this frame goes through the edge filter
    // Where the frame's surfaces are drawn; the finished frame is always in resolveFbo.
    GLuint FrameFbo() const { return present.FrameFbo(frameSamples, filtered); }
    uint64_t MotionKey(int width, int height) const;
    int ChooseSamples(int width, int height);
    int frameProgramsReady = 0;

    ~Impl();

    // Meshes and textures on the GPU.
    static void FreeMesh(GpuMesh& m);
    static void FreeTexture(GpuTexture& t);
    // Releases GPU copies whose engine data is gone; slots are reused by later uploads.
    void Collect();
    uint32_t MeshIndex(const std::shared_ptr<const vt::Mesh>& mesh);
    void Upload(const vt::Mesh& m, GpuMesh& g);
    // Rewrites the vertex buffer of a mesh whose vertices moved, from reused storage.
    void Refresh(const vt::Mesh& m, GpuMesh& g);
    std::vector<float> vertexScratch;
    // The environment image as a texture with one mip level per prefiltered level (kUnitEnvironment).
    GLuint envTex = 0;
    const EnvironmentMap* envUploaded = nullptr;
    std::shared_ptr<const EnvironmentMap> envHeld;
    void UploadEnvironment();
    void SetEnvironment(const EnvUniforms& u) const;
    EnvUniforms bgEnv{};
    GLint bgEnvShow = -1, bgViewToWorld = -1, bgTanHalf = -1;
    CommonUniforms bgCommon{};
    GLuint Texture(const std::shared_ptr<const vt::Texture>& tex, bool srgb, GLuint* samplerOut);

    // Materials.
    void SetCommon(const CommonUniforms& u) const;
    static int Variant(const vt::Material& m, const DrawStyle& style);
    // Switches mesh program when needed and sets its per-frame uniforms the first time it is used.
    bool BuildMeshProgram(int variant, std::string& error);
    // False when the variant's program cannot be built (said once).
    bool UseMeshProgram(int variant);
    void BindMaterial(const vt::Material& d, const DrawStyle& style);
    void DrawSub(const DrawItem& it) const;
    void DrawMeshItem(const DrawItem& it);

    // Shadows.
    uint64_t ShadowKey() const;
    void DrawShadowMap();

    // Passes.
    void DrawBackground(int width, int height);
    size_t DrawOpaque();
    // What the ground pass reads of the frame.
    GroundFrame GroundInputs() const {
        return {drawn,           shadowPass.fitted(), lighting,         viewProj, shadowPass.matrix(),
                camera.position, shadowPass.size(),   shadowPass.map(), emptyVao};
    }
    size_t DrawBlended();
};

} // namespace vt::render

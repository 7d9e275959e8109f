#pragma once
// OpenGL 3.3 core renderer for glTF products: metallic-roughness shading with a key light, a fill,
// a rim and an image-free studio environment, a key-light shadow on a soft ground, alpha modes with
// blended surfaces sorted back to front, and gizmo lines. Draws into its own sRGB target, which is
// read back (headless) or shown in a window; still frames are multisampled over a single-sampled
// background.
#include "app/model/model.hpp"
#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"
#include "engine/render/renderer.hpp"
#include "environment.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vt::render {

struct Camera {
    Vec3 position{0, 0, -5};
    Quat rotation{};
    float fovY = 40;
    float nearZ = 0.03f, farZ = 100;
    Vec2 lensShift{0, 0};
    Mat4 View() const { return Mat4::LookAt(position, rotation); }
    Mat4 Projection(float aspect) const { return Mat4::Perspective(fovY, aspect, nearZ, farZ, lensShift); }
};

// Lights are fixed in the world; directions point from the surface toward the light.
struct Lighting {
    Vec3 keyDir = Vec3{-0.65f, 0.75f, -0.4f}.Normalized();
    Vec3 keyColor{2.3f, 2.2f, 2.05f};
    Vec3 fillDir = Vec3{0.8f, 0.25f, -0.5f}.Normalized();
    Vec3 fillColor{0.5f, 0.55f, 0.65f};
    Vec3 rimDir = Vec3{0.3f, 0.5f, 0.85f}.Normalized();
    Vec3 rimColor{1.3f, 1.3f, 1.35f};
    Vec3 sky{0.95f, 0.97f, 1.0f}, horizon{0.55f, 0.55f, 0.56f}, ground{0.16f, 0.15f, 0.14f};
    float envIntensity = 0.85f;
    float exposure = 1.0f;
    Color backgroundTop{0.50f, 0.52f, 0.55f, 1}, backgroundBottom{0.27f, 0.28f, 0.30f, 1}; // linear
    bool shadows = true;
    bool groundShadow = true;
    float groundY = std::numeric_limits<float>::quiet_NaN(); // NaN: the bottom of what is drawn
    // An environment image in place of the studio terms (null: the studio), optionally shown as
    // the background.
    std::shared_ptr<const EnvironmentMap> environment;
    bool environmentBackground = false;
};

// Per-draw look changes for highlights and see-through modes.
struct DrawStyle {
    Color tint = Color::White(); // multiplies the base colour
    Vec3 emissiveAdd{0, 0, 0};
    float opacity = 1; // below 1 forces blending
};

// What a quality level asks of the renderer.
struct RenderQuality {
    int stillSamples = 4;  // multisampling of a still frame; 1: none
    bool adaptive = true;  // single-sampled while the camera or what is drawn moves
    int shadowSize = 2048; // key-light shadow map texels a side; 0: no shadow
    // Moving frames of an adaptive level through a post-process edge filter. Off: on a software
    // rasteriser the pass costs about as much as the frame it filters.
    bool edgeFilter = false;
};

struct LineVertex {
    Vec3 position;
    Color color;
};

// A camera-facing soft sprite: a world position, a diameter in world units and an sRGB colour
// whose alpha fades the sprite.
struct Sprite {
    Vec3 position;
    float size;
    Color color;
};

// Gizmo lines, refilled every frame; storage is kept between frames.
class LineBatch {
  public:
    void Line(Vec3 a, Vec3 b, Color c, bool onTop = false);
    void Box(Vec3 center, Vec3 size, Color c, bool onTop = false);
    void Sphere(Vec3 center, float radius, Color c, bool onTop = false);
    void Frustum(const Mat4& viewProjInverse, Color c, bool onTop = false);
    void Clear() {
        depthTested.clear();
        overlay.clear();
    }
    std::vector<LineVertex> depthTested, overlay;
};

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current GL 3.3 core context.
    bool Init(std::string& error);
    // The context was lost: forgets every GL object (Init starts again in the next one). Meshes
    // and textures upload again as they are drawn.
    void ContextLost();

    // `dt` is the time since the previous frame; it tells when a still view has settled.
    void BeginFrame(int width, int height, const Camera& camera, const Lighting& lighting, float dt = 0);
    void SetQuality(const RenderQuality& quality);
    const RenderQuality& Quality() const;
    // Draws the next frame at full quality even if it moves (screenshots).
    void RequestFullQuality();
    // The last frame showed what the one before it did and was drawn at full quality: nothing
    // drawn would change by drawing it again.
    bool Settled() const;
    // Samples per pixel of the last rendered frame.
    int SamplesLastFrame() const;
    // Queues a mesh under a world matrix, one material per submesh (missing ones draw with the
    // default material). Meshes and textures upload on first use and are released after their
    // last owner drops them.
    void Draw(const std::shared_ptr<const vt::Mesh>& mesh,
              std::span<const std::shared_ptr<vt::Material>> materials, const Mat4& world,
              const DrawStyle& style = {});
    // The same for what the surfaces drawn nearest first mostly hide (small parts merged into one
    // mesh, which has no one depth): opaque, it is drawn after them, where depth testing skips it.
    void DrawLate(const std::shared_ptr<const vt::Mesh>& mesh,
                  std::span<const std::shared_ptr<vt::Material>> materials, const Mat4& world);
    LineBatch& Lines() { return lines_; }
    // Particles and other sprites of this frame, blended after all surfaces; cleared by BeginFrame.
    std::vector<Sprite>& Sprites() { return sprites_; }
    // Renders the queued draws and lines into the frame target, resolved and composited; the
    // target is left bound for overlay passes, which draw single-sampled over the finished scene.
    void RenderScene();
    // Ends the frame; call after all passes of the frame.
    void FinishFrame();
    // The finished frame as RGBA, first row at the top.
    void ReadPixels(std::vector<uint8_t>& rgba) const;
    // Copies the finished frame to the current window's framebuffer.
    void BlitToWindow(int windowWidth, int windowHeight) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    size_t TrianglesLastFrame() const { return trianglesLastFrame_; }
    // Submeshes drawn in the last frame's surface passes.
    size_t DrawsLastFrame() const { return drawsLastFrame_; }
    // Whether the last frame redrew the key light's shadow map.
    bool ShadowDrawnLastFrame() const;
    const Mat4& ViewProjection() const { return viewProj_; }
    // GL texture of an engine texture (uploaded on first use), for overlay passes.
    unsigned TextureId(const std::shared_ptr<const vt::Texture>& texture, bool srgb);
    // Framebuffer that overlay passes draw into after RenderScene, before FinishFrame.
    unsigned SceneFramebuffer() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    LineBatch lines_;
    std::vector<Sprite> sprites_;
    int width_ = 0, height_ = 0;
    size_t trianglesLastFrame_ = 0, drawsLastFrame_ = 0;
    Mat4 viewProj_;
};

} // namespace vt::render

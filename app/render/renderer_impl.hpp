#pragma once
// The renderer's private state: the passes, what they share (the GPU copies of meshes, textures
// and the environment image, the frame's camera, lighting and quality) and the list of draws.
#include "app/platform/gl.hpp"
#include "background.hpp"
#include "frame_hash.hpp"
#include "ground.hpp"
#include "lines.hpp"
#include "opaque.hpp"
#include "particles.hpp"
#include "present.hpp"
#include "renderer.hpp"
#include "resources.hpp"
#include "shadows.hpp"
#include "texture_units.hpp"
#include "transmission.hpp"

#include <cstdint>
#include <vector>

namespace vt::render {

// A view that has not moved for this long, or this many frames, is drawn at full quality.
constexpr float kSettleSeconds = 0.25f;
constexpr int kSettleFrames = 30;

struct Renderer::Impl {
    GpuResources resources;
    ShadowPass shadowPass;
    BackgroundPass backgroundPass;
    OpaquePass opaquePass;
    GroundPass groundPass;
    LinePass linePass;
    TransmissionPass transmissionPass;
    ParticlePass particlePass;
    // Still frames: the background and the ground's shade are drawn single-sampled into the
    // resolve target; the multisampled target holds what lies over them, premultiplied, with its
    // coverage in alpha. It resolves into the layer, which is composited over the background.
    // Moving frames of an adaptive level draw into the layer, and the edge filter copies it over.
    PresentPass present;
    FrameCopy frameCopy; // the transmission and present passes' copy of a frame texture
    GLuint emptyVao = 0;

    // The list of draws, and the frame they are drawn in.
    std::vector<DrawItem> queue;
    std::vector<uint32_t> blendOrder, opaqueOrder;
    vt::Material defaultMaterial;
    uint64_t frameCount = 0;
    Camera camera;
    Lighting lighting;
    Mat4 view, proj, viewProj;
    Bounds drawn;
    RenderQuality quality;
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
    int frameSamples = 1;    // samples of the frame being drawn
    bool layered = false;    // this frame draws over a separate background
    bool filtered = false;   // this frame goes through the edge filter
    // Where the frame's surfaces are drawn; the finished frame is always in the resolve target.
    GLuint FrameFbo() const { return present.FrameFbo(frameSamples, filtered); }
    uint64_t MotionKey(int width, int height) const;
    int ChooseSamples(int width, int height);

    ~Impl();

    // Shadows.
    uint64_t ShadowKey() const;
    void DrawShadowMap();

    // What the passes read of the frame.
    GroundFrame GroundInputs() const {
        return {drawn,           shadowPass.fitted(), lighting,         viewProj, shadowPass.matrix(),
                camera.position, shadowPass.size(),   shadowPass.map(), emptyVao};
    }
    SurfaceFrame SurfaceInputs() const {
        return {lighting,          viewProj,        camera.position,  shadowPass.matrix(),
                shadowPass.size(), present.width(), present.height(), !frameFull};
    }
    size_t DrawBlended();
};

} // namespace vt::render

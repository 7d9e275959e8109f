#pragma once
// The present pass: the frame's targets (single-sampled, multisampled, and the layer a still frame
// resolves into), the resolve and composite over the background, the edge filter of moving frames,
// read-back and the copy to a window.
#include "app/platform/gl.hpp"
#include "renderer.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vt::render {

class FrameCopy;

class PresentPass {
  public:
    PresentPass() = default;
    ~PresentPass();
    PresentPass(const PresentPass&) = delete;
    PresentPass& operator=(const PresentPass&) = delete;

    // Its programs; needs the current GL context.
    bool Init(std::string& error);

    // The single-sampled target (colour texture and depth) is what moving frames draw into and what
    // still frames resolve into; the multisampled one is only allocated while a level asks for it.
    void EnsureTarget(int w, int h);
    void EnsureMultisampled(int samples);
    // Single-sampled, sharing the target's depth: what the multisampled target resolves into, and
    // what moving frames draw into before the edge filter.
    void EnsureLayer();
    int width() const { return width_; }
    int height() const { return height_; }
    // Where the finished frame is, and a frame's surfaces are drawn.
    GLuint resolveFbo() const { return resolveFbo_; }
    GLuint resolveTex() const { return resolveTex_; }
    GLuint FrameFbo(int samples, bool filtered) const {
        return samples > 1 ? msFbo_ : filtered ? layerFbo_ : resolveFbo_;
    }

    // The pixels a layered frame can touch (x, y, width, height): the multisampled target is
    // cleared, resolved and composited only there. Found from what is drawn, sprites and lines.
    void FindLayerRect(const Mat4& viewProj, const Bounds& drawn, const LineBatch& lines,
                       const std::vector<Sprite>& sprites);
    const int* layerRect() const { return layerRect_; }
    // Binds the multisampled target and clears its layer rectangle, scissored to it.
    void BeginLayer();
    // Resolves the layer and composites it over the background in the resolve target.
    void CompositeLayer(const FrameCopy& copy, GLuint emptyVao);
    // Filters the single-sampled layer into the resolve target.
    void FilterEdges(GLuint emptyVao);

    void ReadPixels(std::vector<uint8_t>& rgba) const;
    void BlitToWindow(int windowWidth, int windowHeight, GLuint emptyVao) const;
    // Frames the driver may hold queued: without a wait nothing bounds them (a headless run that
    // reads nothing back), and each holds its commands and copies of what it uploaded. Waits for
    // the frame before last.
    void BoundFramesInFlight();

  private:
    GLuint presentProg_ = 0; // where the shown frame cannot skip sRGB encoding by a switch
    GLint presentFrame_ = -1;
    GLuint filterProg_ = 0;
    GLint filterFrame_ = -1, filterTexel_ = -1;
    GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
    GLuint resolveFbo_ = 0, resolveTex_ = 0, ssDepth_ = 0;
    GLuint layerFbo_ = 0, layerTex_ = 0;
    int width_ = 0, height_ = 0;
    int msSamples_ = 0; // of the allocated multisampled target
    int layerW_ = 0, layerH_ = 0;
    int layerRect_[4] = {0, 0, 0, 0};
#ifndef __EMSCRIPTEN__ // the browser paces frames itself
    static constexpr int kFramesInFlight = 2;
    GLsync inFlight_[kFramesInFlight] = {};
    int nextFence_ = 0;
#endif
};

} // namespace vt::render

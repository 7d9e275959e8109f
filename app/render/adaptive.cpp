// Adaptive anti-aliasing: frames that move are drawn single-sampled (they are seen for a moment
// and cost a quarter of the pixel work); once the view has been still for a moment, it is drawn
// with the quality level's multisampling.
#include "renderer_impl.hpp"

#include <algorithm>
#include <cmath>

namespace vt::render {

namespace {

// How far, in pixels, what is drawn moved on screen from `before` to `after`: the largest shift of
// the corners of its bounds. A corner at or behind the camera counts as a large move.
float ScreenShift(const Mat4& before, const Mat4& after, const Bounds& drawn, int width, int height) {
    float most = 0;
    for (int k = 0; k < 8; ++k) {
        Vec3 p{k & 1 ? drawn.max.x : drawn.min.x, k & 2 ? drawn.max.y : drawn.min.y,
               k & 4 ? drawn.max.z : drawn.min.z};
        float a[4], b[4];
        before.Transform(p, a);
        after.Transform(p, b);
        if (!(a[3] > 1e-6f) || !(b[3] > 1e-6f)) return 1e9f;
        float dx = (b[0] / b[3] - a[0] / a[3]) * 0.5f * float(width);
        float dy = (b[1] / b[3] - a[1] / a[3]) * 0.5f * float(height);
        most = std::max(most, std::sqrt(dx * dx + dy * dy));
    }
    return most;
}

} // namespace

// The camera is left out: a view that drifts by less than a pixel a frame (a rig's idle motion)
// looks still, and is drawn as still (ChooseSamples).
uint64_t Renderer::Impl::MotionKey(int width, int height) const {
    FrameHash h;
    h.Add(width);
    h.Add(height);
    for (const auto& it : queue) {
        h.Add(it.mesh);
        h.Add(resources.mesh(it.mesh).revision);
        h.Add(it.sub);
        h.Add(it.world.m);
        h.Add(it.mat);
        // What a fade or a highlight changes in place.
        const vt::Material& m = *it.mat;
        h.Add(m.baseColor);
        h.Add(m.emissive);
        h.Add(m.metallic);
        h.Add(m.roughness);
        h.Add(m.alphaMode);
        h.Add(m.alphaCutoff);
        h.Add(m.layers.transmission);
        h.Add(it.style);
    }
    return h.Value();
}

bool Renderer::Settled() const {
    return impl_->frameFull && impl_->sameAsLast;
}

int Renderer::Impl::ChooseSamples(int width, int height) {
    uint64_t key = MotionKey(width, height);
    // Resting needs the very same picture: the camera exactly where it was, too.
    sameAsLast = key == motionKey && viewProj == motionViewProj;
    bool cameraMoved = motionKey != 0 && !(viewProj == motionViewProj) &&
                       (!drawn.valid || ScreenShift(motionViewProj, viewProj, drawn, width, height) >= 1.0f);
    motionViewProj = viewProj;
    // The first frame counts towards stillness: there is nothing it moved from.
    if ((key != motionKey && motionKey != 0) || cameraMoved) {
        stillSeconds = 0;
        stillFrames = 0;
    } else {
        stillSeconds += frameDt;
        ++stillFrames;
    }
    motionKey = key;
    bool settled = stillSeconds >= kSettleSeconds || stillFrames >= kSettleFrames;
    bool full = !quality.adaptive || fullQualityRequested || settled;
    fullQualityRequested = false;
    frameFull = full;
    return full ? quality.stillSamples : 1;
}

} // namespace vt::render

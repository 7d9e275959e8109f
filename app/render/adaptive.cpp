// Adaptive anti-aliasing: frames that move are drawn single-sampled (they are seen for a moment
// and cost a quarter of the pixel work); once the view has been still for a moment, it is drawn
// with the quality level's multisampling.
#include "renderer_impl.hpp"

namespace vt::render {

uint64_t Renderer::Impl::MotionKey(int width, int height) const {
    FrameHash h;
    h.Add(width);
    h.Add(height);
    h.Add(viewProj.m);
    for (const auto& it : queue) {
        h.Add(it.mesh);
        h.Add(meshes[it.mesh].revision);
        h.Add(it.sub);
        h.Add(it.world.m);
        h.Add(it.mat);
        h.Add(it.style);
    }
    return h.Value();
}

int Renderer::Impl::ChooseSamples(int width, int height) {
    uint64_t key = MotionKey(width, height);
    // The first frame counts towards stillness: there is nothing it moved from.
    if (key != motionKey && motionKey != 0) {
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
